#include "support/scripted_terminal.h"

namespace corvalin::testing {

ScriptedTerminal& ScriptedTerminal::type(std::string_view text) {
    for (char c : text) press(Key::character(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::press(Key key) {
    script_.push_back({key, false});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::typeAhead(Key key) {
    script_.push_back({key, true});
    return *this;
}

std::optional<Key> ScriptedTerminal::waitForKey(std::optional<std::chrono::milliseconds> timeout) {
    if (script_.empty()) {
        if (timeout) return std::nullopt;
        throw ScriptExhausted{};
    }
    if (timeout && !script_.front().typedAhead) return std::nullopt;
    const Step step = script_.front();
    script_.pop_front();
    if (!step.typedAhead) {
        screensAtKeys_.push_back(shown_);
        soundsAtKeys_.push_back(sounds_.size());
    }
    return step.key;
}

std::string textAt(const Screen& screen, int row, int column, int length) {
    return std::string(screen.rowText(row).substr(column - 1, length));
}

}  // namespace corvalin::testing
