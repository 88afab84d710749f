#pragma once

// Pack bytes built by hand, independent of the program's own record code, so that every test
// (scripted and end-to-end) can say exactly what a file must hold.

#include <array>
#include <string>

namespace corvalin {

// A record as the editor writes it: the reference and the six lines, each padded to its width
// and each line after its separator. Lines not given are empty.
inline std::string cardRecord(const std::string& reference, const std::array<std::string, 6>& lines) {
    std::string record = reference;
    record.resize(15, ' ');
    for (const std::string& line : lines) {
        std::string field = "\\" + line;
        field.resize(71, ' ');
        record += field;
    }
    return record;
}

// Card n of a made-up pack, different for every n.
inline std::string sampleRecord(int n) {
    const std::string number = std::to_string(n);
    return cardRecord("Psalm " + number + ":1", {"first line of card " + number, "second", "", "", "fifth",
                                                 "last line of card " + number});
}

// The keys that type a card's seven fields: each text, ended with Enter (a carriage return)
// unless it fills its field.
inline std::string cardKeys(const std::string& reference, const std::array<std::string, 6>& lines) {
    std::string keys = reference + (reference.size() < 15 ? "\r" : "");
    for (const std::string& line : lines) keys += line + (line.size() < 70 ? "\r" : "");
    return keys;
}

// A pack of `count` sample cards.
inline std::string samplePack(int count) {
    std::string pack;
    for (int n = 1; n <= count; ++n) pack += sampleRecord(n);
    return pack;
}

}  // namespace corvalin
