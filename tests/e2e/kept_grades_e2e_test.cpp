// Grades on a disk that cannot take them, as a user meets it: a full file system, a log and a
// folder that may only be read. Every grade given is in the log, or waits, synced, in a file
// (beside the log, else in the spare folder) that the next run takes in, or is said to be lost,
// at once and at the end, which then has status 1.

#include <sys/mount.h>
#include <unistd.h>

#include <fstream>

#include "logged_program_fixture.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// A file system of its own, small enough to fill: a tmpfs, for a test run as root.
class SmallDisk {
public:
    explicit SmallDisk(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=512k,mode=0777") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const fs::path& folder() const { return folder_; }
    // Fills what is left of it, and gives it back.
    void fill() {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    void free() { fs::remove(folder_ / "filler"); }

private:
    fs::path folder_;
    bool mounted_ = false;
};

struct DiskCase {
    const char* name;
    bool spareOnTheFullDisk;  // else in the test's folder
    bool readOnly;            // the log and its folder may only be read, by an ordinary user
    std::string endsWith;     // what the last line says of the three grades
    int status;
};

class KeptGrades : public LoggedProgramTest, public testing::WithParamInterface<DiskCase> {
protected:
    void SetUp() override {
        LoggedProgramTest::SetUp();
        writeThreeCardPack();
        fs::permissions(workingDirectory_, fs::perms::all);
        fs::permissions(workingDirectory_ / "THREE.PAK", fs::perms::all);
    }

    std::unique_ptr<PtySession> run(const std::string& time, std::vector<std::string> arguments,
                                    bool asOrdinaryUser = false) {
        return startAt(time, std::move(arguments), {{"XDG_STATE_HOME", stateHome_.string()}}, asOrdinaryUser);
    }

    // The files that wait beside the log and in the spare folder, and their lines.
    int linesWaitingIn(const fs::path& folder) const {
        int lines = 0;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored)) {
            if (entry.path().filename().string().find("-waiting-") == std::string::npos) continue;
            const std::string text = readFile(entry.path());
            lines += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        }
        return lines;
    }

    fs::path stateHome_;
};

TEST_P(KeptGrades, EachGradeIsInTheLogOrWaitsSyncedForTheNextRunOrIsSaidToBeLost) {
    const DiskCase& c = GetParam();
    SmallDisk disk(workingDirectory_ / "small");
    if (!c.readOnly && !disk.mounted()) GTEST_SKIP() << "a small file system needs root to mount it";
    const fs::path logFolder = c.readOnly ? workingDirectory_ / "kept" : disk.folder();
    fs::create_directories(logFolder);
    database_ = (logFolder / "progress.sqlite3").string();
    stateHome_ = c.spareOnTheFullDisk ? disk.folder() / "state" : workingDirectory_ / "state";
    fs::create_directories(stateHome_);
    fs::permissions(stateHome_, fs::perms::all);

    // A log with a grade in it, then the disk full or the log read-only.
    {
        const auto first = run("2026-12-24 09:00:00", {"drill", "THREE.PAK"});
        for (int card = 0; card < 3; ++card) grade(*first, '1');
        ASSERT_TRUE(first->waitForText(17, 18, kQuizzed)) << first->numberedScreen();
        first->type(" ");
        expectFarewell(*first);
    }
    const int before = loggedGrades();
    ASSERT_EQ(before, 3);
    if (c.readOnly) {
        for (const fs::directory_entry& file : fs::directory_iterator(logFolder))
            fs::permissions(file.path(),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(logFolder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    } else {
        disk.fill();
    }

    const auto drill = run("2026-12-25 09:00:00", {"drill", "THREE.PAK"}, c.readOnly);
    grade(*drill, '1');
    grade(*drill, '1');
    if (c.status != 0) {
        EXPECT_TRUE(drill->waitFor([&] { return drill->row(24).find("kept nowhere") != std::string::npos; }))
            << "told at once\n"
            << drill->numberedScreen();
    }
    grade(*drill, '1');
    ASSERT_TRUE(drill->waitForText(17, 18, kQuizzed)) << drill->numberedScreen();
    drill->type(" ");
    const auto status = drill->waitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(status && status->exited) << drill->numberedScreen();
    EXPECT_EQ(status->code, c.status) << drill->received();
    EXPECT_NE(drill->received().find(c.endsWith), std::string::npos) << c.endsWith << '\n'
                                                                     << drill->received();
    EXPECT_EQ(linesWaitingIn(stateHome_), c.status == 0 ? 3 : 0) << "in the spare folder, and nowhere else";
    if (c.status == 0) {
        // A reader, on the disk as it is, says what waits.
        const auto due = run("2026-12-25 09:30:00", {"due", "THREE.PAK"}, c.readOnly);
        const auto read = due->waitForExit();
        EXPECT_TRUE(read && read->exited && read->code == 0) << due->received();
        EXPECT_NE(due->received().find("3 grades wait to be written to the progress log"), std::string::npos)
            << due->received();
    }
    if (c.readOnly) {
        // Another machine's grades cannot be taken into a log that may only be read: the log serves
        // as it is, and says so.
        const fs::path sync = workingDirectory_ / "sync";
        fs::create_directories(sync);
        writeFile(sync / "corvalin-desktop.reviews",
                  "grade\tdesktop:1\t2026-12-25T08:00:00+00:00\t3\t1\t1\tdrill\ttext:Psalm 23:1\\nThe LORD "
                  "is my shepherd\tPsalm 23:1\\nThe LORD is my shepherd\tTHREE.PAK\n");
        fs::permissions(sync, fs::perms::all);
        const auto synced = run("2026-12-25 09:40:00", {"due", "THREE.PAK", "--sync", sync.string()}, true);
        const auto read = synced->waitForExit();
        EXPECT_TRUE(read && read->exited && read->code == 0) << synced->received();
        EXPECT_NE(synced->received().find("the grades of the other machines in " + sync.string() +
                                          " are not taken in: "),
                  std::string::npos)
            << synced->received();
        EXPECT_NE(synced->received().find("THREE.PAK: "), std::string::npos) << synced->received();
    }
    disk.free();
    EXPECT_EQ(loggedGrades(), before);
    if (c.status != 0 || c.readOnly) return;

    // The next run that writes takes in what waits, once.
    const auto next = run("2026-12-25 10:00:00", {"drill", "THREE.PAK"});
    grade(*next, '1');
    EXPECT_TRUE(next->waitFor([&] { return loggedGrades() == before + 4; })) << loggedGrades();
    next->press(Key::F1);
    expectFarewell(*next);
    EXPECT_EQ(linesWaitingIn(stateHome_), 0);
}

INSTANTIATE_TEST_SUITE_P(Disks, KeptGrades,
                         testing::Values(DiskCase{"FullDisk", false, false, "3 grades wait in ", 0},
                                         DiskCase{"FullDiskAndSpareFolder", true, false,
                                                  "3 grades are lost: ", 1},
                                         DiskCase{"ReadOnlyLog", false, true, "3 grades wait in ", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvalin
