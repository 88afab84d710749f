#include "packs/pak_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "failure_of.h"
#include "packs/scripture_card.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

std::string recordOf(const std::string& reference) {
    const std::array<std::string, 6> lines = {"first line of " + reference, "", "", "", "",
                                              "last line of " + reference};
    return ScriptureCard::fromTexts(reference, lines).toRecord();
}

// Root may write any file; a child that must meet a read-only pack runs as nobody instead.
void becomeOrdinaryUser() {
    if (::geteuid() == 0) {
        constexpr id_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            std::_Exit(3);
        }
    }
}

// Runs `body` in a forked child; the test fails when any expectation in it failed.
void expectInChild(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

class PakFileTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corvalin-packs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // Reachable by the ordinary user of the read-only tests.
        fs::permissions(
            folder_,
            fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
            fs::perm_options::add);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const { return fs::exists(fs::symlink_status(path(name))); }

    fs::path folder_;
};

TEST_F(PakFileTest, ThreeCardPackHoldsRecordThreeFromByte882) {
    const std::string pack = recordOf("ONE") + recordOf("TWO") + recordOf("THREE");
    writeFile("THREE.PAK", pack);
    const PakFile file = PakFile::open(path("THREE.PAK"), FailingOperation::OpenPackForLoading);
    EXPECT_EQ(file.byteLength(), 1323);
    EXPECT_EQ(file.cardCount(), 3);
    EXPECT_EQ(file.readCardRecord(3), pack.substr(882));
    EXPECT_EQ(file.readCardRecord(3), recordOf("THREE"));
    EXPECT_EQ(file.readCardRecord(1), recordOf("ONE"));
}

TEST_F(PakFileTest, PartialOrMissingLastRecordIsCompletedWithBlanksAndSeparators) {
    const std::string whole = recordOf("ONE");
    const std::string tail = recordOf("TWO").substr(0, 300);
    writeFile("PART.PAK", whole + tail);
    const PakFile file = PakFile::open(path("PART.PAK"), FailingOperation::OpenPackForLoading);
    EXPECT_EQ(file.cardCount(), 2);

    const std::string record = file.readCardRecord(2);
    EXPECT_EQ(record, completedCardRecord(tail));
    const ScriptureCard card = ScriptureCard::fromRecord(record);
    EXPECT_EQ(card.reference, "TWO            ");
    EXPECT_EQ(card.lineFields[5], "\\" + std::string(70, ' '));

    EXPECT_EQ(file.readCardRecord(3), completedCardRecord(""));
}

TEST_F(PakFileTest, NewNameIsCreatedEmptyExactlyAsTyped) {
    const PakFile file = PakFile::open(path("word"), FailingOperation::OpenPackForLoading);
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.name(), path("word"));
    EXPECT_EQ(file.byteLength(), 0);
    EXPECT_EQ(file.cardCount(), 0);
    EXPECT_TRUE(fs::is_regular_file(path("word")));
    EXPECT_FALSE(exists("word.PAK"));
    EXPECT_FALSE(exists("WORD.PAK"));
}

struct NonRegularCase {
    const char* title;
    std::function<std::string(const PakFileTest&)> make;  // returns the name to open
};
void PrintTo(const NonRegularCase& c, std::ostream* out) { *out << c.title; }

class NonRegularNameTest : public PakFileTest, public ::testing::WithParamInterface<NonRegularCase> {};

TEST_P(NonRegularNameTest, IsRefusedAsABadNameAndLeftInPlace) {
    const std::string name = GetParam().make(*this);
    const auto failure = failureOf([&] { PakFile::open(name, FailingOperation::OpenPackForLoading); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::BadFileName) << failure->where();
    EXPECT_EQ(failure->operation(), FailingOperation::OpenPackForLoading);
    EXPECT_TRUE(fs::exists(fs::symlink_status(name)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NonRegularNameTest,
    ::testing::Values(NonRegularCase{"Folder",
                                     [](const PakFileTest& t) {
                                         fs::create_directory(t.path("FOLDER.PAK"));
                                         return t.path("FOLDER.PAK");
                                     }},
                      NonRegularCase{"Fifo",
                                     [](const PakFileTest& t) {
                                         EXPECT_EQ(::mkfifo(t.path("FIFO.PAK").c_str(), 0644), 0);
                                         return t.path("FIFO.PAK");
                                     }},
                      NonRegularCase{
                          "Socket",
                          [](const PakFileTest& t) {
                              const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                              sockaddr_un address{};
                              address.sun_family = AF_UNIX;
                              t.path("SOCKET.PAK").copy(address.sun_path, sizeof address.sun_path - 1);
                              EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                              ::close(s);
                              return t.path("SOCKET.PAK");
                          }},
                      NonRegularCase{"Device", [](const PakFileTest&) { return std::string("/dev/null"); }}),
    [](const auto& info) { return std::string(info.param.title); });

struct BadNameCase {
    const char* title;
    std::function<std::string(const PakFileTest&)> make;
    FailureKind kind;
};
void PrintTo(const BadNameCase& c, std::ostream* out) { *out << c.title; }

class BadNameTest : public PakFileTest, public ::testing::WithParamInterface<BadNameCase> {};

TEST_P(BadNameTest, FailsWithItsKindTheOperationAndTheName) {
    const std::string name = GetParam().make(*this);
    const auto failure = failureOf([&] { PakFile::open(name, FailingOperation::OpenPackForEditing); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), GetParam().kind) << failure->where();
    EXPECT_EQ(failure->operation(), FailingOperation::OpenPackForEditing);
    // The text shows the name as far as it can be shown.
    EXPECT_EQ(std::string(failure->where()).rfind("opening pack " + std::string(name.c_str()), 0), 0u)
        << failure->where();
}

INSTANTIATE_TEST_SUITE_P(
    Names, BadNameTest,
    ::testing::Values(
        BadNameCase{"Empty", [](const PakFileTest&) { return std::string(); }, FailureKind::BadFileName},
        BadNameCase{"TooLong", [](const PakFileTest& t) { return t.path(std::string(300, 'N') + ".PAK"); },
                    FailureKind::BadFileName},
        BadNameCase{"HoldsANulByte", [](const PakFileTest& t) { return t.path(std::string("A\0B.PAK", 7)); },
                    FailureKind::BadFileName},
        BadNameCase{"InAMissingFolder", [](const PakFileTest& t) { return t.path("NOWHERE/JOHN.PAK"); },
                    FailureKind::PathNotFound},
        BadNameCase{"UnderARegularFile",
                    [](const PakFileTest& t) {
                        t.writeFile("FILE", "x");
                        return t.path("FILE/JOHN.PAK");
                    },
                    FailureKind::PathNotFound}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(PakFileTest, DanglingLinkCreatesNothingWhereItPoints) {
    fs::create_symlink("TARGET.PAK", path("LINK.PAK"));
    const auto failure =
        failureOf([&] { PakFile::open(path("LINK.PAK"), FailingOperation::OpenPackForLoading); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::PathNotFound);
    EXPECT_FALSE(exists("TARGET.PAK"));
}

TEST_F(PakFileTest, ReadOnlyPackCanBeReadButNotWritten) {
    writeFile("COPY.PAK", recordOf("KEPT"));
    fs::permissions(path("COPY.PAK"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(::mkfifo(path("RO-FIFO.PAK").c_str(), 0444), 0);
    fs::create_directory(path("LOCKED"));
    fs::permissions(path("LOCKED"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    expectInChild([&] {
        ::alarm(30);  // a regression that waits on the FIFO ends the child instead of the run
        becomeOrdinaryUser();
        PakFile file = PakFile::open(path("COPY.PAK"), FailingOperation::OpenPackForLoading);
        EXPECT_EQ(file.readCardRecord(1), recordOf("KEPT"));
        const auto writeFailure = failureOf([&] { file.writeCardRecord(1, recordOf("NEW")); });
        ASSERT_TRUE(writeFailure);
        EXPECT_EQ(writeFailure->kind(), FailureKind::PermissionDenied);

        // Falling back to reading only must still not wait for a writer.
        const auto fifoFailure =
            failureOf([&] { PakFile::open(path("RO-FIFO.PAK"), FailingOperation::OpenPackForLoading); });
        ASSERT_TRUE(fifoFailure);
        EXPECT_EQ(fifoFailure->kind(), FailureKind::BadFileName);

        const auto createFailure =
            failureOf([&] { PakFile::open(path("LOCKED/NEW.PAK"), FailingOperation::OpenPackForLoading); });
        ASSERT_TRUE(createFailure);
        EXPECT_EQ(createFailure->kind(), FailureKind::PermissionDenied);
    });
    EXPECT_EQ(readFile("COPY.PAK"), recordOf("KEPT"));
}

TEST_F(PakFileTest, WrittenCardsAreOnDiskAfterReopening) {
    {
        PakFile file = PakFile::open(path("NEW.PAK"), FailingOperation::OpenPackForEditing);
        file.writeCardRecord(1, recordOf("FIRST"));
        file.writeCardRecord(2, recordOf("SECOND"));
        EXPECT_EQ(file.cardCount(), 2);
        file.writeCardRecord(1, recordOf("CHANGED"));
    }
    EXPECT_EQ(readFile("NEW.PAK"), recordOf("CHANGED") + recordOf("SECOND"));
    const PakFile reopened = PakFile::open(path("NEW.PAK"), FailingOperation::OpenPackForEditing);
    EXPECT_EQ(reopened.readCardRecord(1), recordOf("CHANGED"));
}

// A written pack is replaced whole, so it keeps what the user set up around it: the folder
// holds nothing else afterwards, a link still leads to the pack, and its mode stays.
TEST_F(PakFileTest, WritingKeepsLinksModeAndLeavesNoOtherFile) {
    writeFile("REAL.PAK", recordOf("ONE"));
    fs::permissions(path("REAL.PAK"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("REAL.PAK", path("LINK.PAK"));
    fs::create_hard_link(path("REAL.PAK"), path("HARD.PAK"));
    {
        PakFile viaLink = PakFile::open(path("LINK.PAK"), FailingOperation::OpenPackForEditing);
        viaLink.writeCardRecord(2, recordOf("TWO"));
        EXPECT_EQ(viaLink.readCardRecord(2), recordOf("TWO"));
    }
    EXPECT_TRUE(fs::is_symlink(path("LINK.PAK")));
    EXPECT_EQ(readFile("REAL.PAK"), recordOf("ONE") + recordOf("TWO"));
    EXPECT_EQ(readFile("HARD.PAK"), recordOf("ONE") + recordOf("TWO"));
    fs::remove(path("HARD.PAK"));
    {
        PakFile file = PakFile::open(path("REAL.PAK"), FailingOperation::OpenPackForEditing);
        file.writeCardRecord(1, recordOf("NEW ONE"));
    }
    EXPECT_EQ(readFile("LINK.PAK"), recordOf("NEW ONE") + recordOf("TWO"));
    EXPECT_EQ(fs::status(path("REAL.PAK")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(PakFileTest, RefusesWritesThatWouldLeaveAGapOrABrokenRecord) {
    PakFile file = PakFile::open(path("NEW.PAK"), FailingOperation::OpenPackForEditing);
    for (const std::int64_t n : {0, 2}) {
        const auto failure = failureOf([&] { file.writeCardRecord(n, recordOf("GAP")); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), FailureKind::Internal);
    }
    const auto shortRecord = failureOf([&] { file.writeCardRecord(1, "too short"); });
    ASSERT_TRUE(shortRecord);
    EXPECT_EQ(shortRecord->kind(), FailureKind::Internal);
    EXPECT_EQ(file.byteLength(), 0);
}

TEST_F(PakFileTest, AppendingAfterAPartialLastRecordCompletesIt) {
    const std::string tail = recordOf("TWO").substr(0, 300);
    writeFile("PART.PAK", recordOf("ONE") + tail);
    PakFile file = PakFile::open(path("PART.PAK"), FailingOperation::OpenPackForEditing);
    ASSERT_EQ(file.cardCount(), 2);
    file.writeCardRecord(3, recordOf("THREE"));
    EXPECT_EQ(readFile("PART.PAK"), recordOf("ONE") + completedCardRecord(tail) + recordOf("THREE"));
}

TEST_F(PakFileTest, WriteStoppedByTheFileSizeLimitKeepsOnlyWholeRecords) {
    const std::string pack = recordOf("ONE") + recordOf("TWO");
    writeFile("LIMIT.PAK", pack);
    expectInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        PakFile file = PakFile::open(path("LIMIT.PAK"), FailingOperation::OpenPackForEditing);
        const rlimit limit{882 + 200, RLIM_INFINITY};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const auto failure = failureOf([&] { file.writeCardRecord(3, recordOf("THREE")); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), FailureKind::DiskFull) << failure->where();
    });
    EXPECT_EQ(readFile("LIMIT.PAK"), pack);
}

TEST_F(PakFileTest, MovingHandsOverTheOpenFile) {
    writeFile("ONE.PAK", recordOf("ONE"));
    PakFile first = PakFile::open(path("ONE.PAK"), FailingOperation::OpenPackForLoading);
    PakFile second = std::move(first);
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.readCardRecord(1), recordOf("ONE"));
    second = PakFile();
    EXPECT_FALSE(second.isOpen());
    const auto failure = failureOf([&] { second.byteLength(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::Internal);
}

TEST_F(PakFileTest, DeletesAnEmptyPackItOpened) {
    writeFile("EMPTY.PAK", "");
    PakFile file = PakFile::open(path("EMPTY.PAK"), FailingOperation::OpenPackForLoading);
    EXPECT_TRUE(file.closeAndDeleteIfEmpty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(exists("EMPTY.PAK"));
}

TEST_F(PakFileTest, KeepsAPackWithCards) {
    writeFile("FULL.PAK", recordOf("ONE"));
    PakFile file = PakFile::open(path("FULL.PAK"), FailingOperation::OpenPackForLoading);
    EXPECT_FALSE(file.closeAndDeleteIfEmpty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readFile("FULL.PAK"), recordOf("ONE"));
}

struct NotTheOpenedFileCase {
    const char* title;
    const char* opened;
    std::function<void(const PakFileTest&)> afterOpening;
    std::vector<std::string> kept;
};
void PrintTo(const NotTheOpenedFileCase& c, std::ostream* out) { *out << c.title; }

class NotTheOpenedFileTest : public PakFileTest,
                             public ::testing::WithParamInterface<NotTheOpenedFileCase> {};

TEST_P(NotTheOpenedFileTest, IsNeverDeleted) {
    writeFile("EMPTY.PAK", "");
    fs::create_symlink("EMPTY.PAK", path("LINK.PAK"));
    PakFile file = PakFile::open(path(GetParam().opened), FailingOperation::OpenPackForLoading);
    GetParam().afterOpening(*this);
    const auto failure = failureOf([&] { file.closeAndDeleteIfEmpty(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::FileNotFound) << failure->where();
    EXPECT_EQ(failure->operation(), FailingOperation::DeleteEmptyPack);
    EXPECT_FALSE(file.isOpen());
    for (const std::string& name : GetParam().kept) {
        EXPECT_TRUE(exists(name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotTheOpenedFileTest,
    ::testing::Values(NotTheOpenedFileCase{"ReplacedUnderItsName",
                                           "EMPTY.PAK",
                                           [](const PakFileTest& t) {
                                               t.writeFile("OTHER.PAK", "");
                                               fs::rename(t.path("OTHER.PAK"), t.path("EMPTY.PAK"));
                                           },
                                           {"EMPTY.PAK"}},
                      NotTheOpenedFileCase{
                          "ALinkToIt", "LINK.PAK", [](const PakFileTest&) {}, {"LINK.PAK", "EMPTY.PAK"}},
                      NotTheOpenedFileCase{"RemovedMeanwhile",
                                           "EMPTY.PAK",
                                           [](const PakFileTest& t) { fs::remove(t.path("EMPTY.PAK")); },
                                           {"LINK.PAK"}}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace corvalin
