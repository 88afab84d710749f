#pragma once

// A fresh working folder for each test, since the program lists and opens packs in the current
// folder, and the pack files put into it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "packs/scripture_card.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin::testing {

// A record whose every field names its card and line, so a card stored under the wrong number
// or cut at the wrong offset shows.
inline std::string cardRecord(int n) {
    const std::string card = "card " + std::to_string(n);
    std::array<std::string, ScriptureCard::lineCount> lines;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        lines[line] = card + " line " + std::to_string(line + 1);
    }
    return corvalin::cardRecord("REF " + std::to_string(n), lines);
}

// Cards 1 to `cards`, whole records.
inline std::string packOfCards(int cards) {
    std::string bytes;
    for (int n = 1; n <= cards; ++n) bytes += cardRecord(n);
    return bytes;
}

class PackFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvalin-packs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    void writeFile(const std::string& name, const std::string& bytes) const {
        corvalin::writeFile(folder_ / name, bytes);
    }
    std::string readFile(const std::string& name) const { return corvalin::readFile(folder_ / name); }
    // Every name in the folder, of whatever type.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }

    std::filesystem::path folder_;

private:
    std::filesystem::path previous_;
};

}  // namespace corvalin::testing
