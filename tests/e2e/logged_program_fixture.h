#pragma once

// The built program keeping its review log in a file of the test's folder, at a time set with
// faketime, with the log read back through the sqlite3 shell.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {

// How faketime's clock goes from the time it is given.
enum class FakeClock {
    Running,          // on from that time, the monotonic clock left as the kernel keeps it
    Frozen,           // standing still there, and the monotonic clock with it
    FrozenWallClock,  // standing still there, the monotonic clock left as the kernel keeps it
};

class LoggedProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        database_ = (workingDirectory_ / "progress.sqlite3").string();
    }

    // A pack of three cards, THREE.PAK, in the working folder.
    void writeThreeCardPack() const {
        writeFile(workingDirectory_ / "THREE.PAK",
                  cardRecord("John 3:16", {"For God so loved the world"}) +
                      cardRecord("Romans 6:23", {"For the wages of sin is death"}) +
                      cardRecord("Psalm 23:1", {"The LORD is my shepherd"}));
    }

    // The program at `time` by `clock`, keeping progress in database_.
    std::unique_ptr<PtySession> startAt(const std::string& time, std::vector<std::string> arguments,
                                        std::vector<std::pair<std::string, std::string>> environment = {},
                                        bool asOrdinaryUser = false, FakeClock clock = FakeClock::Running) {
        environment.emplace_back("CORVALIN_PROGRESS", database_);
        // libfaketime itself, as the faketime program loads it, but without the semaphore and
        // shared memory that program names by its process id: a program killed by a test leaves
        // them behind, and a later faketime given the same id fails.
        environment.emplace_back("LD_PRELOAD", "/usr/$LIB/faketime/libfaketime.so.1");
        // A time without "@" is where the clock stands.
        environment.emplace_back("FAKETIME", clock == FakeClock::Running ? "@" + time : time);
        // Unless the test stops it, the clock that waits are measured by runs as a real one does,
        // from wherever it stood.
        if (clock != FakeClock::Frozen) environment.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        // faketime comes before the sanitizer runtime in a sanitizer build.
        environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
        return std::make_unique<PtySession>(optionsFor(Start{.arguments = std::move(arguments),
                                                             .environment = std::move(environment),
                                                             .asOrdinaryUser = asOrdinaryUser}));
    }

    // Answers the question standing on `session` with `grade`; gives the reference asked.
    static std::string grade(PtySession& session, char value) {
        EXPECT_TRUE(session.waitForText(21, 21, kSayPrompt)) << session.numberedScreen();
        EXPECT_TRUE(session.waitForQuiet(std::chrono::milliseconds(50)));
        const std::string reference = session.text(7, 36, 15);
        session.type(" ");
        EXPECT_TRUE(session.waitForText(23, 31, kGradePrompt)) << session.numberedScreen();
        session.type(std::string(1, value));
        return reference;
    }

    // The program ends with its farewell and status 0.
    static void expectFarewell(PtySession& session) {
        const auto status = session.waitForExit();
        EXPECT_TRUE(session.find("May the Lord of peace Himself give ")) << session.numberedScreen();
        EXPECT_TRUE(status && status->exited && status->code == 0) << session.numberedScreen();
    }

    // The status a command ends with at `time`, and what it printed.
    std::pair<int, std::string> commandRun(const std::string& time, std::vector<std::string> arguments) {
        const auto session = startAt(time, std::move(arguments));
        const auto status = session->waitForExit();
        EXPECT_TRUE(status && status->exited) << session->received();
        return {status && status->exited ? status->code : -1, session->received()};
    }
    std::string commandOutput(const std::string& time, std::vector<std::string> arguments) {
        auto [status, output] = commandRun(time, std::move(arguments));
        EXPECT_EQ(status, 0) << output;
        return output;
    }

    // What the sqlite3 shell prints for `query` on the log.
    std::string logQuery(const std::string& query) const {
        const std::string command = "sqlite3 '" + database_ + "' \"" + query + '"';
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        std::string text;
        char buffer[256];
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) text += buffer;
        return text;
    }
    int loggedGrades() const {
        const std::string count = logQuery("SELECT count(*) FROM reviews");
        return count.empty() ? -1 : std::stoi(count);
    }

    std::string database_;
};

}  // namespace corvalin
