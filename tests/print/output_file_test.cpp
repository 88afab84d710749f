// The output file of a command, where what the command-line tests cannot arrange is needed: a
// reader that stalls, and a user who is not root writing another user's file.

#include "print/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/ordinary_user.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using testing::becomeOrdinaryUser;
using testing::expectInChild;

constexpr uid_t kNobody = 65534;
const std::string kNew = "the new document";

class OutputFileTest : public ::testing::Test {
protected:
    OutputFileTest() {
        std::string pattern = (fs::temp_directory_path() / "corvalin-output.XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::permissions(folder, fs::perms(0755));  // for the ordinary user too
    }
    ~OutputFileTest() override { fs::remove_all(folder); }

    static OutputFile outputAt(const fs::path& path) {
        return OutputFile{
            .path = path, .shown = path.filename().string(), .sources = {}, .sourceRefusal = ""};
    }

    // A folder that nobody may write in, or not, with a file of `owner` in it.
    fs::path fileIn(const std::string& name, mode_t folderMode, uid_t folderOwner, uid_t owner, mode_t mode) {
        const fs::path place = folder / name;
        fs::create_directory(place);
        EXPECT_EQ(::chown(place.c_str(), folderOwner, folderOwner), 0);
        EXPECT_EQ(::chmod(place.c_str(), folderMode), 0);
        const fs::path file = place / "cards.pdf";
        writeFile(file, "an older file");
        EXPECT_EQ(::chown(file.c_str(), owner, owner), 0);
        EXPECT_EQ(::chmod(file.c_str(), mode), 0);
        return file;
    }

    static struct stat statusOf(const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        return status;
    }

    static std::vector<std::string> namesIn(const fs::path& place) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(place))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
};

TEST_F(OutputFileTest, AFifoWhoseReaderTakesNothingFailsAfterThePatience) {
    const fs::path fifo = folder / "F";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile output = outputAt(fifo);
    output.patience = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    try {
        writeOutputFile(output, std::string(4 << 20, 'x'));
        FAIL() << "a FIFO that nobody empties took four megabytes";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceTimeout);
        EXPECT_STREQ(failure.where(), "F: it took nothing for 300 ms");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
    ::close(reader);
}

TEST_F(OutputFileTest, ASourceIsRefusedBeforeAnythingIsWritten) {
    writeFile(folder / "J.PAK", "the pack");
    fs::create_symlink("J.PAK", folder / "link.pdf");
    const std::vector<std::string> names = {(folder / "J.PAK").string()};
    const std::vector<posix::FileIdentity> sources = filesNamed(names);
    OutputFile output = outputAt(folder / "link.pdf");
    output.sources = sources;
    output.sourceRefusal = "is the pack";
    EXPECT_THROW(refuseASource(output), Failure);
    try {
        writeOutputFile(output, kNew);
        FAIL() << "wrote over its source";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.where(), "link.pdf: is the pack");
    }
    EXPECT_EQ(readFile(folder / "J.PAK"), "the pack");
}

// Another user, writing root's file: it stays root's, so it is written in place where the user
// may write it, and refused where not, in an open folder or a sticky one alike.
TEST_F(OutputFileTest, AnotherUsersFileIsWrittenInPlaceOrRefusedNeverTakenOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to two users";
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool written;
    };
    for (const Case c :
         {Case{"open", 0777, 0666, true}, Case{"sticky", 01777, 0666, true},
          Case{"openReadOnly", 0777, 0644, false}, Case{"stickyReadOnly", 01777, 0644, false}}) {
        SCOPED_TRACE(c.name);
        const fs::path file = fileIn(c.name, c.folderMode, 0, 0, c.fileMode);
        const ino_t before = statusOf(file).st_ino;
        expectInChild([&] {
            becomeOrdinaryUser();
            try {
                writeOutputFile(outputAt(file), kNew);
                EXPECT_TRUE(c.written) << "wrote a file it may not write";
            } catch (const Failure& failure) {
                EXPECT_FALSE(c.written) << failure.where();
                EXPECT_EQ(failure.kind(), FailureKind::PermissionDenied);
                EXPECT_STREQ(failure.where(), "cards.pdf: Permission denied");
            }
        });
        const struct stat after = statusOf(file);
        EXPECT_EQ(readFile(file), c.written ? kNew : "an older file");
        EXPECT_EQ(after.st_ino, before);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_mode & 07777, c.fileMode);
        EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"cards.pdf"})
            << "nothing left beside it";
    }
}

// One's own file: replaced whole where its folder takes a new file, keeping its mode; written in
// place where the folder does not.
TEST_F(OutputFileTest, OnesOwnFileIsReplacedWholeElseWrittenInPlaceWhereTheFolderTakesNoNewFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a folder that the user may not write";
    const fs::path inOwnFolder = fileIn("own", 0755, kNobody, kNobody, 0640);
    const fs::path inRootsFolder = fileIn("roots", 0755, 0, kNobody, 0640);
    const ino_t ownBefore = statusOf(inOwnFolder).st_ino;
    const ino_t rootsBefore = statusOf(inRootsFolder).st_ino;
    expectInChild([&] {
        becomeOrdinaryUser();
        writeOutputFile(outputAt(inOwnFolder), kNew);
        writeOutputFile(outputAt(inRootsFolder), kNew);
    });
    for (const fs::path& file : {inOwnFolder, inRootsFolder}) {
        const struct stat after = statusOf(file);
        EXPECT_EQ(readFile(file), kNew) << file;
        EXPECT_EQ(after.st_uid, kNobody);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"cards.pdf"});
    }
    EXPECT_NE(statusOf(inOwnFolder).st_ino, ownBefore) << "a new file renamed into place";
    EXPECT_EQ(statusOf(inRootsFolder).st_ino, rootsBefore) << "written in place";
}

TEST_F(OutputFileTest, AShorterDocumentWrittenInPlaceLeavesNothingOfTheLongerOne) {
    writeFile(folder / "a.pdf", std::string(100000, 'o'));
    fs::create_hard_link(folder / "a.pdf", folder / "b.pdf");
    writeOutputFile(outputAt(folder / "a.pdf"), kNew);
    EXPECT_EQ(readFile(folder / "a.pdf"), kNew);
    EXPECT_EQ(readFile(folder / "b.pdf"), kNew);
}

}  // namespace
}  // namespace corvalin
