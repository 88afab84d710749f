// Any bytes at all, as the pack a person names at the pack prompt: choosing and loading it never
// crashes and never fails. A readable regular file leaves nothing for the fatal report; each
// length ends in its own way (deleted when empty, loaded up to 120 cards, damaged past that).

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "packs/scripture_card.h"
#include "support/scripted_terminal.h"
#include "ui/choose_pack.h"
#include "ui/error_recovery.h"

namespace {

using namespace corvalin;

constexpr const char* kPackName = "FUZZ.PAK";

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvalin-loader-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    // Registered once the folder's name exists, so it runs before that name is destroyed.
    static const bool removedAtExit = std::atexit([] {
                                          ::unlink((scratchFolder() + "/" + kPackName).c_str());
                                          ::rmdir(scratchFolder().c_str());
                                      }) == 0;
    check(removedAtExit);
    return folder;
}

// Packs are listed and opened in the current folder: each input runs in a folder of its own
// and goes back afterwards, since libFuzzer's corpus folders may be named relative to it.
class InScratchFolder {
public:
    InScratchFolder() : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        check(back_ >= 0 && ::chdir(scratchFolder().c_str()) == 0);
    }
    ~InScratchFolder() {
        check(::fchdir(back_) == 0);
        ::close(back_);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    int back_;
};

void writePack(std::string_view bytes) {
    const int descriptor = ::open(kPackName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(descriptor >= 0);
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        check(written > 0);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(descriptor);
}

bool packExists() { return ::access(kPackName, F_OK) == 0; }

// Cards 1 to `count` are stored exactly as the file holds them, a last partial one completed.
void checkStoredCards(const VerseStore& store, std::string_view input, std::int64_t count) {
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::size_t start = static_cast<std::size_t>(n - 1) * ScriptureCard::recordLength;
        const std::string_view present =
            start < input.size() ? input.substr(start, ScriptureCard::recordLength) : "";
        const auto index = static_cast<std::size_t>(n);
        std::string stored = store.references[index];
        for (const std::string& field : store.verseLines[index]) {
            stored += field;
        }
        check(stored == completedCardRecord(present));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InScratchFolder inScratchFolder;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    writePack(input);

    testing::ScriptedTerminal terminal;
    terminal.type(kPackName).type("\r");
    TextConsole console(terminal);
    Program program(console);
    program.secondsOfDay = [] { return 0u; };

    std::optional<PackChoice> choice;
    try {
        choice = choosePack(program);
    } catch (const testing::ScriptExhausted&) {
        // The pack choice started over and waits for another name.
    } catch (const Failure& failure) {
        // Only the fatal report may take a failure that leaves the pack choice; a readable
        // regular file gives it none.
        std::fprintf(stderr, "failure %d (%s) left the pack choice: %s\n", static_cast<int>(failure.kind()),
                     continuationAtPackPrompt(failure.kind()) == PromptContinuation::FatalReport
                         ? "fatal report"
                         : "no catch",
                     failure.where());
        check(false);
    }

    const std::int64_t cards = packCardCount(static_cast<std::int64_t>(size));
    if (size == 0) {
        check(!choice && packExists());  // an empty file stays: it may be another program's new pack
    } else if (cards > ScriptureCard::maxCards) {
        // Damaged: the first 120 cards were stored and counted by nobody, the pack is closed.
        check(!choice && packExists());
        check(program.store.cardCount == 0 && !program.packFile.isOpen());
        checkStoredCards(program.store, input, ScriptureCard::maxCards);
    } else {
        check(choice == PackChoice::Loaded && program.packFile.isOpen());
        check(program.store.cardCount == cards);
        checkStoredCards(program.store, input, cards);
    }
    return 0;
}
