#include <gtest/gtest.h>

#include "packs/scripture_card.h"
#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

std::string record(const std::string& reference, const std::string& line) {
    return cardRecord(reference, {line});
}

std::string cards(int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += record("Card " + std::to_string(n), "verse");
    return bytes;
}

std::string damaged() {
    std::string bytes =
        record("Rom 3:23", "For all have sinned") + record("Rom 6:23", "For the wages of sin");
    bytes[441 + 3] = '\\';                         // card 2, reference column 4
    bytes[441 + lineFieldOffset(3)] = ' ';         // card 2, line 3 without its separator
    bytes[441 + lineFieldOffset(2) + 5] = '\x07';  // card 2, line 2, column 5
    bytes[441 + lineFieldOffset(2) + 9] = '\x00';  // and column 9
    bytes[lineFieldOffset(6) + 70] = '\\';         // card 1, line 6, column 70
    return bytes;
}

class CheckCommand : public testing::Test {
protected:
    ProgramRun check(std::vector<std::string> packs) {
        packs.insert(packs.begin(), "check");
        return runCorvalin(packs, {.folder = folder_.path()});
    }

    ScratchFolder folder_;
};

TEST_F(CheckCommand, ReportsTheCardCountAndEveryProblem) {
    const struct {
        std::string name;
        std::string bytes;
        std::string report;
    } cases[] = {
        {"SOUND.PAK", cards(2), "SOUND.PAK: 2 cards, sound\n"},
        {"ONE.PAK", cards(1), "ONE.PAK: 1 card, sound\n"},
        {"FULL.PAK", cards(120), "FULL.PAK: 120 cards, sound\n"},
        {"CUT.PAK", cards(3).substr(0, 441 * 2 + 300),
         "CUT.PAK: 3 cards, 1 problem\n"
         "CUT.PAK: length of 1182 bytes is not a whole number of 441-byte records: the last card has only "
         "300 of "
         "its bytes\n"},
        {"TAIL.PAK", cards(2) + "\r\n\x1A",
         "TAIL.PAK: 2 cards, 1 problem\n"
         "TAIL.PAK: length of 885 bytes is not a whole number of 441-byte records: 3 bytes after the last "
         "card "
         "are ignored\n"},
        {"LONG.PAK", cards(121),
         "LONG.PAK: 121 cards, 1 problem\nLONG.PAK: holds 121 cards; the program loads at most 120\n"},
        {"BAD.PAK", damaged(),
         "BAD.PAK: 2 cards, 4 problems\n"
         "BAD.PAK: card 1, line 6: separator \"\\\" out of place at column 70\n"
         "BAD.PAK: card 2, reference: separator \"\\\" out of place at column 4\n"
         "BAD.PAK: card 2, line 2: control code 0x07 at column 5 (and 1 more)\n"
         "BAD.PAK: card 2, line 3: does not begin with the separator \"\\\"\n"},
        {"EMPTY.PAK", "",
         "EMPTY.PAK: 0 cards, 1 problem\n"
         "EMPTY.PAK: empty: it holds no cards\n"},
    };
    std::vector<std::string> names;
    std::string reports;
    for (const auto& c : cases) {
        writeFile(folder_ / c.name, c.bytes);
        const ProgramRun run = check({c.name});

        EXPECT_EQ(run.out, c.report);
        EXPECT_EQ(run.status, c.report.ends_with(", sound\n") ? 0 : 1) << c.name;
        EXPECT_EQ(run.err, "");
        names.push_back(c.name);
        reports += c.report;
    }

    const ProgramRun all = check(names);
    EXPECT_EQ(all.out, reports);
    EXPECT_EQ(all.status, 1);
}

TEST_F(CheckCommand, GoesOnPastAFileItCannotRead) {
    writeFile(folder_ / "-SOUND.PAK", cards(1));
    const ProgramRun run = check({"NONE.PAK", "--", "-SOUND.PAK"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "corvalin: NONE.PAK: No such file or directory\n");
    EXPECT_EQ(run.out, "-SOUND.PAK: 1 card, sound\n");
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"-SOUND.PAK"}) << "nothing created";
}

}  // namespace
}  // namespace corvalin
