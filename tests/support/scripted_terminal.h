#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace corvalin::testing {

// Thrown when the program waits for a key and the script has none left: ends a test run.
struct ScriptExhausted {};

struct Sound {
    enum class Kind { Bell, Tone } kind;
    int hertz = 0;
    double ticks = 0;
    bool operator==(const Sound&) const = default;
};

// A terminal for tests: keys come from a script, every screen and sound is recorded, and
// nothing really waits. A scripted key arrives at the next wait without a time limit, so
// pauses pass at once without taking it; a key typed ahead arrives at any wait.
class ScriptedTerminal : public Terminal {
public:
    // Each character of the text is one key.
    ScriptedTerminal& type(std::string_view text);
    ScriptedTerminal& press(Key key);
    ScriptedTerminal& typeAhead(Key key);

    void show(const Screen& screen) override { shown_ = screen; }
    std::optional<Key> waitForKey(std::optional<std::chrono::milliseconds> timeout) override;
    void bell() override { sounds_.push_back({Sound::Kind::Bell}); }
    void tone(int hertz, double ticks) override { sounds_.push_back({Sound::Kind::Tone, hertz, ticks}); }

    // The screen as shown at each wait that took a scripted key, in order.
    const std::vector<Screen>& screensAtKeys() const { return screensAtKeys_; }
    // How many sounds had been made when each scripted key was read.
    const std::vector<std::size_t>& soundsAtKeys() const { return soundsAtKeys_; }
    const Screen& shown() const { return shown_; }
    const std::vector<Sound>& sounds() const { return sounds_; }
    std::size_t keysLeft() const { return script_.size(); }

private:
    struct Step {
        Key key;
        bool typedAhead;
    };
    std::deque<Step> script_;
    Screen shown_;
    std::vector<Screen> screensAtKeys_;
    std::vector<std::size_t> soundsAtKeys_;
    std::vector<Sound> sounds_;
};

// A scripted terminal that also keeps every screen it was asked to show, not only those at
// keys, so that what the program showed between two keys (the progress of a load or a
// printout, a message during its pause) can be checked.
class RecordingTerminal : public ScriptedTerminal {
public:
    void show(const Screen& screen) override {
        everyScreen.push_back(screen);
        ScriptedTerminal::show(screen);
    }
    std::vector<Screen> everyScreen;
};

// The text of a row from a column, for assertions.
std::string textAt(const Screen& screen, int row, int column, int length);

}  // namespace corvalin::testing
