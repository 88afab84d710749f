#include "packs/pak_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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
#include <thread>

#include "packs/scripture_card.h"
#include "support/failure_of.h"
#include "support/ordinary_user.h"
#include "support/pack_records.h"
#include "support/test_files.h"
#include "ui/choose_pack.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using testing::becomeOrdinaryUser;
using testing::expectInChild;

std::string recordOf(const std::string& reference) {
    return cardRecord(reference, {"first line of " + reference, "", "", "", "", "last line of " + reference});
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
        corvalin::writeFile(path(name), bytes);
    }
    std::string readFile(const std::string& name) const { return corvalin::readFile(path(name)); }
    bool exists(const std::string& name) const { return fs::exists(fs::symlink_status(path(name))); }

    fs::path folder_;
};

TEST_F(PakFileTest, ThreeCardPackHoldsRecordThreeFromByte882) {
    const std::string pack = recordOf("ONE") + recordOf("TWO") + recordOf("THREE");
    writeFile("THREE.PAK", pack);
    PakFile file = PakFile::openForReading(path("THREE.PAK"));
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
    PakFile file = PakFile::openForReading(path("PART.PAK"));
    EXPECT_EQ(file.cardCount(), 2);

    const std::string record = file.readCardRecord(2);
    EXPECT_EQ(record, completedCardRecord(tail));
    const ScriptureCard card = ScriptureCard::fromRecord(record);
    EXPECT_EQ(card.reference, "TWO            ");
    EXPECT_EQ(card.lineFields[5], "\\" + std::string(70, ' '));

    EXPECT_EQ(file.readCardRecord(3), completedCardRecord(""));
}

TEST_F(PakFileTest, NewNameIsCreatedEmptyExactlyAsTypedOnlyWhenAskedTo) {
    const auto reading = failureOf([&] { PakFile::openForReading(path("word")); });
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->kind(), FailureKind::FileNotFound);
    const auto editing = failureOf([&] { PakFile::openForWriting(path("word"), PakFile::IfMissing::Fail); });
    ASSERT_TRUE(editing);
    EXPECT_EQ(editing->kind(), FailureKind::FileNotFound);
    EXPECT_FALSE(exists("word"));

    const PakFile file = PakFile::openForWriting(path("word"), PakFile::IfMissing::Create);
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(file.created());
    EXPECT_EQ(file.name(), path("word"));
    EXPECT_EQ(file.byteLength(), 0);
    EXPECT_EQ(file.cardCount(), 0);
    EXPECT_TRUE(fs::is_regular_file(path("word")));
    EXPECT_FALSE(exists("word.PAK"));
    EXPECT_FALSE(exists("WORD.PAK"));
    const PakFile again = PakFile::openForWriting(path("word"), PakFile::IfMissing::Create);
    EXPECT_FALSE(again.created());
}

struct NonRegularCase {
    const char* title;
    std::function<std::string(const PakFileTest&)> make;  // returns the name to open
};
void PrintTo(const NonRegularCase& c, std::ostream* out) { *out << c.title; }

class NonRegularNameTest : public PakFileTest, public ::testing::WithParamInterface<NonRegularCase> {};

TEST_P(NonRegularNameTest, IsRefusedAsNoPackAndLeftInPlace) {
    const std::string name = GetParam().make(*this);
    for (const bool writing : {false, true}) {
        const auto failure = failureOf([&] {
            if (writing) {
                PakFile::openForWriting(name, PakFile::IfMissing::Create);
            } else {
                PakFile::openForReading(name);
            }
        });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), FailureKind::NotAPack) << failure->where();
        EXPECT_EQ(failure->operation(), "opening pack");
        EXPECT_TRUE(fs::exists(fs::symlink_status(name)));
    }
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
    const auto failure = failureOf([&] { PakFile::openForWriting(name, PakFile::IfMissing::Create); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), GetParam().kind) << failure->where();
    EXPECT_EQ(failure->operation(), "opening pack");
    EXPECT_EQ(failure->path(), name);
    // The text shows the name as far as it can be shown.
    const std::string shown = name.empty() ? "" : " " + std::string(name.c_str());
    EXPECT_EQ(std::string(failure->where()).rfind("opening pack" + shown, 0), 0u) << failure->where();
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

TEST_F(PakFileTest, DanglingLinkCreatesNothingWhereItPointsAndSaysWhy) {
    fs::create_symlink("TARGET.PAK", path("LINK.PAK"));
    const auto failure =
        failureOf([&] { PakFile::openForWriting(path("LINK.PAK"), PakFile::IfMissing::Create); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::PathNotFound);
    EXPECT_EQ(cannotOpenNotice("LINK.PAK", *failure),
              "Cannot open LINK.PAK: it is a link to a file that is not there.");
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
        PakFile file = PakFile::openForReading(path("COPY.PAK"));
        EXPECT_EQ(file.readCardRecord(1), recordOf("KEPT"));
        const auto writeFailure = failureOf([&] { file.appendCard(recordOf("NEW")); });
        ASSERT_TRUE(writeFailure);
        EXPECT_EQ(writeFailure->kind(), FailureKind::PermissionDenied);

        // Refused for editing before anything is typed for it.
        const auto editFailure =
            failureOf([&] { PakFile::openForWriting(path("COPY.PAK"), PakFile::IfMissing::Create); });
        ASSERT_TRUE(editFailure);
        EXPECT_EQ(editFailure->kind(), FailureKind::PermissionDenied);
        EXPECT_EQ(cannotOpenNotice("COPY.PAK", *editFailure),
                  "Cannot open COPY.PAK: it may only be read, not changed.");

        // Reading only must still not wait for a writer.
        const auto fifoFailure = failureOf([&] { PakFile::openForReading(path("RO-FIFO.PAK")); });
        ASSERT_TRUE(fifoFailure);
        EXPECT_EQ(fifoFailure->kind(), FailureKind::NotAPack);

        const auto createFailure =
            failureOf([&] { PakFile::openForWriting(path("LOCKED/NEW.PAK"), PakFile::IfMissing::Create); });
        ASSERT_TRUE(createFailure);
        EXPECT_EQ(createFailure->kind(), FailureKind::PermissionDenied);
    });
    EXPECT_EQ(readFile("COPY.PAK"), recordOf("KEPT"));
}

PakFile openToEdit(const std::string& name) {
    return PakFile::openForWriting(name, PakFile::IfMissing::Create);
}

TEST_F(PakFileTest, WrittenCardsAreOnDiskAfterReopening) {
    {
        PakFile file = openToEdit(path("NEW.PAK"));
        EXPECT_EQ(file.appendCard(recordOf("FIRST")), 1);
        EXPECT_EQ(file.appendCard(recordOf("SECOND")), 2);
        EXPECT_EQ(file.cardCount(), 2);
        file.replaceCard(1, recordOf("FIRST"), recordOf("CHANGED"));
    }
    EXPECT_EQ(readFile("NEW.PAK"), recordOf("CHANGED") + recordOf("SECOND"));
    PakFile reopened = openToEdit(path("NEW.PAK"));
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
        PakFile viaLink = openToEdit(path("LINK.PAK"));
        EXPECT_EQ(viaLink.appendCard(recordOf("TWO")), 2);
        EXPECT_EQ(viaLink.readCardRecord(2), recordOf("TWO"));
    }
    EXPECT_TRUE(fs::is_symlink(path("LINK.PAK")));
    EXPECT_EQ(readFile("REAL.PAK"), recordOf("ONE") + recordOf("TWO"));
    EXPECT_EQ(readFile("HARD.PAK"), recordOf("ONE") + recordOf("TWO"));
    fs::remove(path("HARD.PAK"));
    {
        PakFile file = openToEdit(path("REAL.PAK"));
        file.replaceCard(1, recordOf("ONE"), recordOf("NEW ONE"));
    }
    EXPECT_EQ(readFile("LINK.PAK"), recordOf("NEW ONE") + recordOf("TWO"));
    EXPECT_EQ(fs::status(path("REAL.PAK")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(PakFileTest, RefusesRecordsThatAreNotWhole) {
    PakFile file = openToEdit(path("NEW.PAK"));
    const auto shortRecord = failureOf([&] { file.appendCard("too short"); });
    ASSERT_TRUE(shortRecord);
    EXPECT_EQ(shortRecord->kind(), FailureKind::Internal);
    EXPECT_EQ(file.byteLength(), 0);
}

TEST_F(PakFileTest, AppendingAfterAPartialLastRecordCompletesIt) {
    const std::string tail = recordOf("TWO").substr(0, 300);
    writeFile("PART.PAK", recordOf("ONE") + tail);
    PakFile file = openToEdit(path("PART.PAK"));
    ASSERT_EQ(file.cardCount(), 2);
    EXPECT_EQ(file.appendCard(recordOf("THREE")), 3);
    EXPECT_EQ(readFile("PART.PAK"), recordOf("ONE") + completedCardRecord(tail) + recordOf("THREE"));
}

TEST_F(PakFileTest, AFullPackTakesNoMoreCards) {
    std::string full;
    for (int n = 1; n <= ScriptureCard::maxCards; ++n) full += recordOf("CARD " + std::to_string(n));
    writeFile("FULL.PAK", full);
    PakFile file = openToEdit(path("FULL.PAK"));
    const auto failure = failureOf([&] { file.appendCard(recordOf("ONE MORE")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::PackFull);
    EXPECT_EQ(readFile("FULL.PAK"), full);
}

TEST_F(PakFileTest, WriteStoppedByTheFileSizeLimitKeepsOnlyWholeRecords) {
    const std::string pack = recordOf("ONE") + recordOf("TWO");
    writeFile("LIMIT.PAK", pack);
    expectInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        PakFile file = openToEdit(path("LIMIT.PAK"));
        const rlimit limit{882 + 200, RLIM_INFINITY};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const auto failure = failureOf([&] { file.appendCard(recordOf("THREE")); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), FailureKind::DiskFull) << failure->where();
    });
    EXPECT_EQ(readFile("LIMIT.PAK"), pack);
}

// Two programs on one pack: each writes the pack as it is on the disk at that moment, so a card
// confirmed in either one is there, whatever the other did meanwhile.
TEST_F(PakFileTest, TwoProgramsAddingCardsToOnePackKeepEveryCard) {
    writeFile("JOHN.PAK", recordOf("JOHN 1:1"));
    PakFile first = openToEdit(path("JOHN.PAK"));
    PakFile second = openToEdit(path("JOHN.PAK"));
    EXPECT_EQ(first.appendCard(recordOf("JOHN 3:16")), 2);
    EXPECT_EQ(second.appendCard(recordOf("JOHN 14:6")), 3);
    EXPECT_EQ(first.appendCard(recordOf("JOHN 15:5")), 4);
    EXPECT_EQ(readFile("JOHN.PAK"),
              recordOf("JOHN 1:1") + recordOf("JOHN 3:16") + recordOf("JOHN 14:6") + recordOf("JOHN 15:5"));
}

TEST_F(PakFileTest, APackReplacedByAnotherProgramIsWrittenWhereTheNameLeadsNow) {
    writeFile("JOHN.PAK", recordOf("OLD 1") + recordOf("OLD 2"));
    PakFile file = openToEdit(path("JOHN.PAK"));
    writeFile("NEW", recordOf("IMPORTED 1"));
    fs::rename(path("NEW"), path("JOHN.PAK"));  // as an import replaces it

    EXPECT_EQ(file.readCardRecord(1), recordOf("IMPORTED 1")) << "what is shown is what a write works on";
    EXPECT_EQ(file.appendCard(recordOf("TYPED")), 2);
    EXPECT_EQ(readFile("JOHN.PAK"), recordOf("IMPORTED 1") + recordOf("TYPED"));
    // Card 2 of the old pack is not card 2 of the new one: it is not written over.
    const auto failure = failureOf([&] { file.replaceCard(2, recordOf("OLD 2"), recordOf("EDITED")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::PackChanged);
    const auto gone = failureOf([&] { file.replaceCard(3, recordOf("OLD 2"), recordOf("EDITED")); });
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->kind(), FailureKind::PackChanged);
    EXPECT_EQ(readFile("JOHN.PAK"), recordOf("IMPORTED 1") + recordOf("TYPED"));
}

TEST_F(PakFileTest, AnEditKeepsWhatAnotherProgramChangedInOtherCards) {
    writeFile("JOHN.PAK", recordOf("ONE") + recordOf("TWO"));
    PakFile mine = openToEdit(path("JOHN.PAK"));
    PakFile theirs = openToEdit(path("JOHN.PAK"));
    theirs.replaceCard(2, recordOf("TWO"), recordOf("THEIR TWO"));
    mine.replaceCard(1, recordOf("ONE"), recordOf("MY ONE"));
    EXPECT_EQ(readFile("JOHN.PAK"), recordOf("MY ONE") + recordOf("THEIR TWO"));
}

// A program that holds the lock while it puts a new pack in place: the write waits for it and
// goes into the pack it left.
TEST_F(PakFileTest, AWriteWaitsForTheLockAndWritesThePackLeftByItsHolder) {
    writeFile("JOHN.PAK", recordOf("ONE"));
    PakFile file = openToEdit(path("JOHN.PAK"));
    const int held = ::open(path("JOHN.PAK").c_str(), O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        writeFile("NEW", recordOf("ONE") + recordOf("THEIRS"));
        fs::rename(path("NEW"), path("JOHN.PAK"));
        ::close(held);
    });
    EXPECT_EQ(file.appendCard(recordOf("MINE")), 3);
    holder.join();
    EXPECT_EQ(readFile("JOHN.PAK"), recordOf("ONE") + recordOf("THEIRS") + recordOf("MINE"));
}

TEST_F(PakFileTest, MovingHandsOverTheOpenFile) {
    writeFile("ONE.PAK", recordOf("ONE"));
    PakFile first = PakFile::openForReading(path("ONE.PAK"));
    PakFile second = std::move(first);
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.readCardRecord(1), recordOf("ONE"));
    second = PakFile();
    EXPECT_FALSE(second.isOpen());
    const auto failure = failureOf([&] { second.byteLength(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FailureKind::Internal);
}

TEST_F(PakFileTest, DeletesOnlyAnEmptyPackThatThisOpenCreated) {
    PakFile created = openToEdit(path("NEW.PAK"));
    EXPECT_TRUE(created.closeAndDeleteIfCreatedEmpty());
    EXPECT_FALSE(created.isOpen());
    EXPECT_FALSE(exists("NEW.PAK"));

    writeFile("EMPTY.PAK", "");
    PakFile found = openToEdit(path("EMPTY.PAK"));
    EXPECT_FALSE(found.closeAndDeleteIfCreatedEmpty());
    EXPECT_TRUE(exists("EMPTY.PAK"));

    PakFile written = openToEdit(path("WRITTEN.PAK"));
    written.appendCard(recordOf("ONE"));
    EXPECT_FALSE(written.closeAndDeleteIfCreatedEmpty());
    EXPECT_EQ(readFile("WRITTEN.PAK"), recordOf("ONE"));
}

struct NotTheOpenedFileCase {
    const char* title;
    std::function<void(const PakFileTest&)> afterOpening;
};
void PrintTo(const NotTheOpenedFileCase& c, std::ostream* out) { *out << c.title; }

class NotTheOpenedFileTest : public PakFileTest,
                             public ::testing::WithParamInterface<NotTheOpenedFileCase> {};

TEST_P(NotTheOpenedFileTest, IsNeverDeleted) {
    PakFile file = openToEdit(path("NEW.PAK"));
    ASSERT_TRUE(file.created());
    GetParam().afterOpening(*this);
    EXPECT_FALSE(file.closeAndDeleteIfCreatedEmpty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(exists("NEW.PAK"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotTheOpenedFileTest,
    ::testing::Values(NotTheOpenedFileCase{"ReplacedUnderItsName",
                                           [](const PakFileTest& t) {
                                               t.writeFile("OTHER.PAK", "");
                                               fs::rename(t.path("OTHER.PAK"), t.path("NEW.PAK"));
                                           }},
                      NotTheOpenedFileCase{"WrittenByAnotherProgram",
                                           [](const PakFileTest& t) {
                                               openToEdit(t.path("NEW.PAK")).appendCard(recordOf("THEIRS"));
                                           }}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace corvalin
