// Where `corvalin cards -o` writes, by what the name leads to: a device or FIFO is written
// through, never replaced; a link is followed and stays; a file keeps its owner, mode and hard
// links; one of the packs themselves, a folder, a block device and a socket are refused.
// No system file is written: as root, the devices of /dev/null and /dev/full are nodes made in a
// folder of the test's own, so that a program that replaced what it was given would replace
// only those; as another user, /dev's own, which such a program could not replace.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pdf_text.h"
#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;
const std::string kOneOfThePacks =
    "is one of the packs the cards are made of: name another file for the PDF with -o\n";

// Settings of the test's own, so that this machine's printers and locale play no part.
ProgramRun runCards(const ScratchFolder& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "cards");
    std::vector<std::string> settings;
    for (const char* blank : {"LC_ALL", "LC_PAPER", "LANG", "PAPERSIZE", "CORVALIN_PRINTER"})
        settings.push_back(std::string(blank) + "=");
    settings.push_back("CUPS_SERVER=" + (folder / "no-scheduler").string());
    settings.push_back("HOME=" + folder.path().string());
    return runCorvalin(arguments, {.folder = folder.path(), .environment = settings});
}

struct stat lstatOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path << ": " << std::strerror(errno);
    return status;
}

// What makes a device node the same one: its type, device number, mode and owner.
bool sameNode(const struct stat& a, const struct stat& b) {
    return a.st_mode == b.st_mode && a.st_rdev == b.st_rdev && a.st_ino == b.st_ino && a.st_uid == b.st_uid &&
           a.st_gid == b.st_gid;
}

// The PDF of samplePack(3): one sheet, a page of fronts and one of backs.
void expectThePdf(const fs::path& path) {
    ASSERT_TRUE(readFile(path).starts_with("%PDF-")) << path;
    EXPECT_EQ(pdfPages(path).size(), 2u) << path;
}

// Reads a FIFO, from before the program opens it until it has closed it.
class FifoReader {
public:
    explicit FifoReader(const fs::path& fifo) : descriptor_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {
        EXPECT_GE(descriptor_, 0) << std::strerror(errno);
        thread_ = std::thread([this] {
            // Until the program has ended, an end of the data may only mean it has not opened yet.
            for (;;) {
                const bool ended = ended_;
                char buffer[65536];
                const ssize_t count = ::read(descriptor_, buffer, sizeof buffer);
                if (count > 0) {
                    received_.append(buffer, static_cast<std::size_t>(count));
                } else if (ended && count == 0) {
                    return;
                } else {
                    pollfd ready{descriptor_, POLLIN, 0};
                    ::poll(&ready, 1, 10);
                    if (count == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
    }
    ~FifoReader() {
        if (thread_.joinable()) received();
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // All it read, once the program has ended.
    const std::string& received() {
        ended_ = true;
        thread_.join();
        ::close(descriptor_);
        return received_;
    }

private:
    int descriptor_;
    std::atomic<bool> ended_ = false;
    std::string received_;
    std::thread thread_;
};

// Where the devices of /dev/null and /dev/full are for the test.
struct Devices {
    std::string null;
    std::string full;
};

std::string deviceNode(const ScratchFolder& folder, const std::string& name, unsigned minor) {
    if (::geteuid() != 0) return "/dev/" + name;
    const fs::path node = folder / name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        ADD_FAILURE() << "mknod " << node << ": " << std::strerror(errno);
    return node.string();
}

// A node that cannot be opened (a file system mounted nodev) tells nothing.
void skipUnlessOpens(const std::string& device) {
    const int descriptor = ::open(device.c_str(), O_WRONLY);
    if (descriptor < 0) GTEST_SKIP() << device << " cannot be opened here: " << std::strerror(errno);
    ::close(descriptor);
}

// No entry beside the device that a file renamed over it would have been made as.
void expectNothingBeside(const std::string& device) {
    const std::string temporary = "." + fs::path(device).filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(fs::path(device).parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(temporary)) << entry.path();
}

std::string withDevices(std::string text, const Devices& devices) {
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"@null", devices.null},
                                     std::pair<std::string, std::string>{"@full", devices.full}}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), path);
    }
    return text;
}

struct Target {
    const char* name;
    // Makes what the case needs in the folder (J1.PAK is there) and gives the check of what it
    // left, run after the program, with its run.
    std::function<std::function<void(const ProgramRun&)>(const ScratchFolder&, const Devices&)> arrange;
    std::vector<std::string> arguments;  // after "cards"; @null and @full stand for the devices
    int status;
    std::string err;  // the whole of standard error
    bool asRoot = false;
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

const Target kTargets[] = {
    {"/dev/null, a character device, is written through",
     [](const ScratchFolder& folder, const Devices& devices) {
         const struct stat before = lstatOf(devices.null);
         return [&folder, devices, before](const ProgramRun&) {
             EXPECT_TRUE(S_ISCHR(before.st_mode));
             EXPECT_TRUE(sameNode(lstatOf(devices.null), before)) << "still the device";
             expectNothingBeside(devices.null);
             EXPECT_EQ(folder.names(), std::vector<std::string>{"J1.PAK"});
         };
     },
     {"J1.PAK", "-o", "@null"},
     0,
     ""},
    {"/dev/full: its write error is the exit status, and it is left as it was",
     [](const ScratchFolder& folder, const Devices& devices) {
         const struct stat before = lstatOf(devices.full);
         return [&folder, devices, before](const ProgramRun&) {
             EXPECT_TRUE(S_ISCHR(before.st_mode));
             EXPECT_TRUE(sameNode(lstatOf(devices.full), before)) << "still the device";
             expectNothingBeside(devices.full);
             EXPECT_EQ(folder.names(), std::vector<std::string>{"J1.PAK"});
         };
     },
     {"J1.PAK", "-o", "@full"},
     1,
     "corvalin: @full: No space left on device\n"},
    {"a FIFO that no program reads is refused at once, not waited on",
     [](const ScratchFolder& folder, const Devices&) {
         EXPECT_EQ(::mkfifo((folder / "F").c_str(), 0600), 0);
         const Clock::time_point start = Clock::now();
         return [&folder, start](const ProgramRun&) {
             EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
             EXPECT_TRUE(S_ISFIFO(lstatOf(folder / "F").st_mode));
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"F", "J1.PAK"}));
         };
     },
     {"J1.PAK", "-o", "F"},
     1,
     "corvalin: F: is a FIFO that no program reads: start its reader first\n"},
    {"a FIFO that a program reads is written through, and stays a FIFO",
     [](const ScratchFolder& folder, const Devices&) {
         EXPECT_EQ(::mkfifo((folder / "F").c_str(), 0600), 0);
         auto reader = std::make_shared<FifoReader>(folder / "F");
         return [&folder, reader](const ProgramRun&) {
             writeFile(folder / "received.pdf", reader->received());
             expectThePdf(folder / "received.pdf");
             EXPECT_TRUE(S_ISFIFO(lstatOf(folder / "F").st_mode));
         };
     },
     {"J1.PAK", "-o", "F"},
     0,
     ""},
    {"a symbolic link to a regular file: the file is replaced with its mode, the link stays",
     [](const ScratchFolder& folder, const Devices&) {
         writeFile(folder / "real.pdf", "an older file");
         fs::permissions(folder / "real.pdf", fs::perms(0640));
         fs::create_directory(folder / "links");
         fs::create_symlink("../real.pdf", folder / "links" / "L");
         return [&folder](const ProgramRun&) {
             EXPECT_TRUE(fs::is_symlink(folder / "links" / "L"));
             EXPECT_EQ(fs::read_symlink(folder / "links" / "L"), "../real.pdf");
             expectThePdf(folder / "real.pdf");
             EXPECT_EQ(lstatOf(folder / "real.pdf").st_mode & 07777, 0640u);
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"J1.PAK", "links", "real.pdf"}));
             EXPECT_EQ(fs::directory_iterator(folder / "links")->path().filename(), "L");
         };
     },
     {"J1.PAK", "-o", "links/L"},
     0,
     ""},
    {"a link to a link to a file: the file at the end is replaced",
     [](const ScratchFolder& folder, const Devices&) {
         writeFile(folder / "real.pdf", "an older file");
         fs::create_symlink("real.pdf", folder / "L2");
         fs::create_symlink("L2", folder / "L1");
         return [&folder](const ProgramRun&) {
             EXPECT_EQ(fs::read_symlink(folder / "L1"), "L2");
             EXPECT_EQ(fs::read_symlink(folder / "L2"), "real.pdf");
             expectThePdf(folder / "real.pdf");
         };
     },
     {"J1.PAK", "-o", "L1"},
     0,
     ""},
    {"a link to /dev/null: the device is written through, the link stays",
     [](const ScratchFolder& folder, const Devices& devices) {
         fs::create_symlink(devices.null, folder / "LN");
         const struct stat before = lstatOf(devices.null);
         return [&folder, devices, before](const ProgramRun&) {
             EXPECT_EQ(fs::read_symlink(folder / "LN"), devices.null);
             EXPECT_TRUE(sameNode(lstatOf(devices.null), before));
             expectNothingBeside(devices.null);
         };
     },
     {"J1.PAK", "-o", "LN"},
     0,
     ""},
    {"a link to /dev/full: the write error, the link and the device stay",
     [](const ScratchFolder& folder, const Devices& devices) {
         fs::create_symlink(devices.full, folder / "LF");
         const struct stat before = lstatOf(devices.full);
         return [&folder, devices, before](const ProgramRun&) {
             EXPECT_EQ(fs::read_symlink(folder / "LF"), devices.full);
             EXPECT_TRUE(sameNode(lstatOf(devices.full), before));
             expectNothingBeside(devices.full);
         };
     },
     {"J1.PAK", "-o", "LF"},
     1,
     "corvalin: LF: No space left on device\n"},
    {"a link to nothing is refused, and nothing is made where it leads",
     [](const ScratchFolder& folder, const Devices&) {
         fs::create_symlink("missing.pdf", folder / "D");
         return [&folder](const ProgramRun&) {
             EXPECT_EQ(fs::read_symlink(folder / "D"), "missing.pdf");
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"D", "J1.PAK"}));
         };
     },
     {"J1.PAK", "-o", "D"},
     1,
     "corvalin: D: is a symbolic link to nothing: name the file itself\n"},
    {"the output is the pack itself: J1.PAK -o J1.PAK",
     [](const ScratchFolder& folder, const Devices&) {
         return [&folder](const ProgramRun&) {
             EXPECT_EQ(readFile(folder / "J1.PAK"), samplePack(3));
             EXPECT_EQ(folder.names(), std::vector<std::string>{"J1.PAK"});
         };
     },
     {"J1.PAK", "-o", "J1.PAK"},
     1,
     "corvalin: J1.PAK: " + kOneOfThePacks},
    {"a pack named X.pdf and no -o: the default NAME.pdf is the pack",
     [](const ScratchFolder& folder, const Devices&) {
         writeFile(folder / "X.pdf", samplePack(3));
         return [&folder](const ProgramRun&) {
             EXPECT_EQ(readFile(folder / "X.pdf"), samplePack(3));
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"J1.PAK", "X.pdf"}));
         };
     },
     {"X.pdf"},
     1,
     "corvalin: X.pdf: " + kOneOfThePacks},
    {"the second of two packs, by another path",
     [](const ScratchFolder& folder, const Devices&) {
         fs::create_directory(folder / "sub");
         writeFile(folder / "J2.PAK", samplePack(2));
         return [&folder](const ProgramRun&) {
             EXPECT_EQ(readFile(folder / "J2.PAK"), samplePack(2));
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"J1.PAK", "J2.PAK", "sub"}));
         };
     },
     {"J1.PAK", "J2.PAK", "-o", "sub/../J2.PAK"},
     1,
     "corvalin: sub/../J2.PAK: " + kOneOfThePacks},
    {"a symbolic link to the pack",
     [](const ScratchFolder& folder, const Devices&) {
         fs::create_symlink("J1.PAK", folder / "cards.pdf");
         return [&folder](const ProgramRun&) {
             EXPECT_EQ(readFile(folder / "J1.PAK"), samplePack(3));
             EXPECT_TRUE(fs::is_symlink(folder / "cards.pdf"));
         };
     },
     {"J1.PAK", "-o", "cards.pdf"},
     1,
     "corvalin: cards.pdf: " + kOneOfThePacks},
    {"a hard link to the pack",
     [](const ScratchFolder& folder, const Devices&) {
         fs::create_hard_link(folder / "J1.PAK", folder / "cards.pdf");
         return [&folder](const ProgramRun&) {
             EXPECT_EQ(readFile(folder / "J1.PAK"), samplePack(3));
             EXPECT_EQ(fs::hard_link_count(folder / "J1.PAK"), 2u);
         };
     },
     {"J1.PAK", "-o", "cards.pdf"},
     1,
     "corvalin: cards.pdf: " + kOneOfThePacks},
    {"an ordinary file of one's own is replaced whole, keeping its mode",
     [](const ScratchFolder& folder, const Devices&) {
         writeFile(folder / "mine.pdf", "an older file");
         fs::permissions(folder / "mine.pdf", fs::perms(0600));
         const ino_t before = lstatOf(folder / "mine.pdf").st_ino;
         return [&folder, before](const ProgramRun&) {
             expectThePdf(folder / "mine.pdf");
             const struct stat after = lstatOf(folder / "mine.pdf");
             EXPECT_EQ(after.st_mode & 07777, 0600u);
             EXPECT_NE(after.st_ino, before) << "a new file renamed over the old one";
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"J1.PAK", "mine.pdf"}));
         };
     },
     {"J1.PAK", "-o", "mine.pdf"},
     0,
     ""},
    {"a file owned by another user keeps its owner, group and mode",
     [](const ScratchFolder& folder, const Devices&) {
         writeFile(folder / "theirs.pdf", "an older file");
         EXPECT_EQ(::chown((folder / "theirs.pdf").c_str(), kNobody, kNobody), 0);
         EXPECT_EQ(::chmod((folder / "theirs.pdf").c_str(), 0604), 0);
         return [&folder](const ProgramRun&) {
             expectThePdf(folder / "theirs.pdf");
             const struct stat after = lstatOf(folder / "theirs.pdf");
             EXPECT_EQ(after.st_uid, kNobody);
             EXPECT_EQ(after.st_gid, kNobody);
             EXPECT_EQ(after.st_mode & 07777, 0604u);
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"J1.PAK", "theirs.pdf"}));
         };
     },
     {"J1.PAK", "-o", "theirs.pdf"},
     0,
     "",
     true},
    {"a file with a second hard link is written in place: both names see the PDF",
     [](const ScratchFolder& folder, const Devices&) {
         writeFile(folder / "h1.pdf", "an older file, longer than nothing");
         fs::create_hard_link(folder / "h1.pdf", folder / "h2.pdf");
         const ino_t before = lstatOf(folder / "h1.pdf").st_ino;
         return [&folder, before](const ProgramRun&) {
             expectThePdf(folder / "h1.pdf");
             expectThePdf(folder / "h2.pdf");
             EXPECT_EQ(lstatOf(folder / "h1.pdf").st_ino, before);
             EXPECT_EQ(lstatOf(folder / "h2.pdf").st_ino, before);
             EXPECT_EQ(fs::hard_link_count(folder / "h1.pdf"), 2u);
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"J1.PAK", "h1.pdf", "h2.pdf"}));
         };
     },
     {"J1.PAK", "-o", "h1.pdf"},
     0,
     ""},
    {"a hard-linked file of another user keeps its owner too",
     [](const ScratchFolder& folder, const Devices&) {
         writeFile(folder / "h1.pdf", "an older file");
         EXPECT_EQ(::chown((folder / "h1.pdf").c_str(), kNobody, kNobody), 0);
         EXPECT_EQ(::chmod((folder / "h1.pdf").c_str(), 0640), 0);
         fs::create_hard_link(folder / "h1.pdf", folder / "h2.pdf");
         return [&folder](const ProgramRun&) {
             expectThePdf(folder / "h2.pdf");
             const struct stat after = lstatOf(folder / "h2.pdf");
             EXPECT_EQ(after.st_uid, kNobody);
             EXPECT_EQ(after.st_mode & 07777, 0640u);
             EXPECT_EQ(after.st_nlink, 2u);
         };
     },
     {"J1.PAK", "-o", "h1.pdf"},
     0,
     "",
     true},
    {"a folder is refused",
     [](const ScratchFolder& folder, const Devices&) {
         fs::create_directory(folder / "out");
         return [&folder](const ProgramRun&) { EXPECT_TRUE(fs::is_empty(folder / "out")); };
     },
     {"J1.PAK", "-o", "out"},
     1,
     "corvalin: out: is a folder: name a file for the PDF\n"},
    {"a block device is refused, never written",
     [](const ScratchFolder& folder, const Devices&) {
         // A node of no disk at all, so that nothing could be written even by mistake.
         EXPECT_EQ(::mknod((folder / "disk").c_str(), S_IFBLK | 0600, makedev(0, 0)), 0)
             << std::strerror(errno);
         return [&folder](const ProgramRun&) {
             EXPECT_TRUE(S_ISBLK(lstatOf(folder / "disk").st_mode));
             EXPECT_EQ(folder.names(), (std::vector<std::string>{"J1.PAK", "disk"}));
         };
     },
     {"J1.PAK", "-o", "disk"},
     1,
     "corvalin: disk: is a block device, which is never written over\n",
     true},
    {"a socket is refused",
     [](const ScratchFolder& folder, const Devices&) {
         auto listening = std::shared_ptr<int>(new int(::socket(AF_UNIX, SOCK_STREAM, 0)), [](int* fd) {
             ::close(*fd);
             delete fd;
         });
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = (folder / "sock").string();
         EXPECT_LT(path.size(), sizeof address.sun_path);
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         EXPECT_EQ(::bind(*listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         return [&folder, listening](const ProgramRun&) {
             EXPECT_TRUE(S_ISSOCK(lstatOf(folder / "sock").st_mode));
         };
     },
     {"J1.PAK", "-o", "sock"},
     1,
     "corvalin: sock: is a socket, which takes no file\n"},
};

class CardsTargets : public ::testing::TestWithParam<Target> {};

// /dev's own devices, looked at only.
void expectTheSystemsDevices() {
    struct stat null {
    }, full{};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    ASSERT_EQ(::stat("/dev/full", &full), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode) && null.st_rdev == makedev(1, 3))
        << "/dev/null is no longer the device";
    EXPECT_TRUE(S_ISCHR(full.st_mode) && full.st_rdev == makedev(1, 7))
        << "/dev/full is no longer the device";
}

TEST_P(CardsTargets, AreWrittenThroughReplacedOrRefusedByWhatTheyAre) {
    const Target& target = GetParam();
    if (target.asRoot && ::geteuid() != 0) GTEST_SKIP() << "only root may make this";
    const ScratchFolder folder;
    const ScratchFolder deviceFolder;
    const Devices devices{deviceNode(deviceFolder, "null", 3), deviceNode(deviceFolder, "full", 7)};
    if (HasFailure()) return;
    skipUnlessOpens(devices.null);
    if (IsSkipped()) return;
    writeFile(folder / "J1.PAK", samplePack(3));
    const std::function<void(const ProgramRun&)> check = target.arrange(folder, devices);
    if (HasFatalFailure()) return;
    std::vector<std::string> arguments = target.arguments;
    for (std::string& argument : arguments) argument = withDevices(argument, devices);

    const ProgramRun run = runCards(folder, arguments);

    EXPECT_EQ(run.status, target.status) << run.err;
    EXPECT_EQ(run.err, withDevices(target.err, devices));
    EXPECT_EQ(run.out, "");
    check(run);
    expectTheSystemsDevices();
}

INSTANTIATE_TEST_SUITE_P(Cards, CardsTargets, ::testing::ValuesIn(kTargets), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        if (name.size() == 48) break;
    }
    return std::to_string(info.index) + "_" + name;
});

}  // namespace
}  // namespace corvalin
