#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvalin {

// The sheets that pocket cards are printed on.
enum class Paper { A4, Letter };

struct PaperSize {
    double width;  // millimetres
    double height;
};

PaperSize sizeOf(Paper paper);
// "A4", "Letter".
const char* nameOf(Paper paper);
// The name that CUPS and IPP give it: "iso_a4_210x297mm".
const char* mediaNameOf(Paper paper);

// The paper that a name means, as --paper, PAPERSIZE and CUPS write it ("a4", "Letter",
// "iso_a4_210x297mm", "na_letter_8.5x11in"), in any case; nothing for any other paper.
std::optional<Paper> paperNamed(std::string_view name);

// What the user's environment says of the paper.
struct PaperSettings {
    std::string paperSize;  // PAPERSIZE, as libpaper takes it: a4
    std::string territory;  // of the paper locale (LC_ALL, else LC_PAPER, else LANG): US
};

// Where the printing system's default paper comes from, in order.
struct PaperDefaults {
    // The media the user's lpoptions give the printer ("A4", "Letter,Tray2"); asked only when
    // nothing before it decides.
    std::function<std::optional<std::string>()> destinationMedia;
    PaperSettings environment;
};

// The paper asked for; else the printing system's default: the destination's media, else
// PAPERSIZE, else Letter in the US and Canada and A4 elsewhere; else A4. A default that names a
// paper other than A4 or Letter (A5, Legal) is passed over.
Paper choosePaper(std::optional<Paper> asked, const PaperDefaults& defaults);

}  // namespace corvalin
