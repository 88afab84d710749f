// The plugin: the only code that links cairo, pango and fontconfig, loaded when cards are made.

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cards/card_pdf_maker.h"
#include "cards/card_sheet_layout.h"

namespace corvalin {
namespace {

// A serif face that every Debian system with fonts-dejavu-core has, with the accented letters,
// box drawing and symbols of code page 437.
constexpr const char* kFamily = "DejaVu Serif";
constexpr double kPadding = 4;       // millimetres between the edge of a card and its texts
constexpr double kFootHeight = 4.5;  // millimetres for the small line at the foot of a card
constexpr double kMarkWidth = 0.25;  // points: thin, and still printed by every printer
constexpr double kSizeStep = 0.5;    // points between the sizes tried

// How a text is set: the largest size (in points) at which it fits, trying down to the
// smallest by half points.
struct TextStyle {
    PangoWeight weight;
    double largest;
    double smallest;
    bool oneLine;
    PangoAlignment alignment;
    double grey;  // 0 is black
};

constexpr TextStyle kFrontReference{PANGO_WEIGHT_BOLD, 22, 10, true, PANGO_ALIGN_CENTER, 0};
constexpr TextStyle kPackName{PANGO_WEIGHT_NORMAL, 7, 7, true, PANGO_ALIGN_CENTER, 0.4};
constexpr TextStyle kVerse{PANGO_WEIGHT_NORMAL, 12, 7, false, PANGO_ALIGN_LEFT, 0};
constexpr TextStyle kBackReference{PANGO_WEIGHT_BOLD, 7.5, 7.5, true, PANGO_ALIGN_RIGHT, 0};

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
struct FontOptionsDestroy {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
struct PatternDestroy {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDestroy>;

double points(double millimetres) { return millimetres * pointsPerMillimetre; }
int pangoUnits(double pointsValue) { return static_cast<int>(std::lround(pointsValue * PANGO_SCALE)); }

// Whether fontconfig finds the family itself for its name, rather than a stand-in.
bool familyInstalled(const char* family) {
    const PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family)));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* found = nullptr;
    return match && FcPatternGetString(match.get(), FC_FAMILY, 0, &found) == FcResultMatch &&
           std::strcmp(reinterpret_cast<const char*>(found), family) == 0;
}

// A text set for its box: at the largest size of its style at which it fits whole, else at the
// smallest with its end left out, marked by an ellipsis. Never a line outside the box.
struct SetText {
    LayoutPtr layout;
    bool whole;
};

void setLayoutText(PangoLayout* layout, const std::string& text) {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

bool fitsWhole(PangoLayout* layout) { return pango_layout_is_ellipsized(layout) == FALSE; }

// The largest of the candidates (from 0 to count - 1, in order) that `fits`, or -1 for none: a
// smaller candidate never fits worse.
template <typename Fits>
int largestFitting(int count, const Fits& fits) {
    int fitting = -1;
    int tooLarge = count;
    while (tooLarge - fitting > 1) {
        const int candidate = (fitting + tooLarge) / 2;
        if (fits(candidate)) {
            fitting = candidate;
        } else {
            tooLarge = candidate;
        }
    }
    return fitting;
}

// As much of the text as fits with an ellipsis after it, ending with a whole word where it
// can. (Pango's own ellipsis would keep the text it leaves out behind the ellipsis, where a
// reader of the PDF would find it.)
std::string shortened(PangoLayout* layout, const std::string& text) {
    constexpr const char* ellipsis = "\u2026";
    std::vector<std::size_t> ends;  // of each character
    for (std::size_t at = 1; at <= text.size(); ++at) {
        if (at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ends.push_back(at);
    }
    const int kept = largestFitting(static_cast<int>(ends.size()), [&](int candidate) {
        setLayoutText(layout, text.substr(0, ends[candidate]) + ellipsis);
        return fitsWhole(layout);
    });
    std::string cut = text.substr(0, kept < 0 ? 0 : ends[kept]);
    const std::size_t blank = cut.rfind(' ');
    if (blank != std::string::npos && cut.size() < text.size() && text[cut.size()] != ' ') cut.resize(blank);
    cut.resize(cut.find_last_not_of(' ') + 1);
    return cut + ellipsis;
}

SetText setText(PangoContext* context, const std::string& text, const TextStyle& style, const PageBox& box) {
    LayoutPtr layout(pango_layout_new(context));
    PangoLayout* set = layout.get();
    setLayoutText(set, text);
    pango_layout_set_width(set, pangoUnits(points(box.width)));
    // A negative height is a number of lines.
    pango_layout_set_height(set, style.oneLine ? -1 : pangoUnits(points(box.height)));
    pango_layout_set_single_paragraph_mode(set, style.oneLine ? TRUE : FALSE);
    pango_layout_set_wrap(set, PANGO_WRAP_WORD_CHAR);  // a word wider than the card is broken
    // Only to tell whether the text fits: the text is never left ellipsized.
    pango_layout_set_ellipsize(set, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(set, style.alignment);
    const std::unique_ptr<PangoFontDescription, FontDescriptionFree> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), kFamily);
    pango_font_description_set_weight(font.get(), style.weight);
    const auto setSize = [&](int step) {
        pango_font_description_set_absolute_size(font.get(),
                                                 (style.smallest + step * kSizeStep) * PANGO_SCALE);
        pango_layout_set_font_description(set, font.get());
    };
    const int steps = static_cast<int>(std::lround((style.largest - style.smallest) / kSizeStep)) + 1;
    const int fitting = largestFitting(steps, [&](int step) {
        setSize(step);
        return fitsWhole(set);
    });
    setSize(std::max(fitting, 0));
    if (fitting < 0) setLayoutText(set, shortened(set, text));
    return {std::move(layout), fitting >= 0};
}

// Sets the text and draws it in the box, centred from top to bottom; whether it was whole.
bool drawText(cairo_t* cairo, PangoContext* context, const std::string& text, const TextStyle& style,
              const PageBox& box) {
    const SetText set = setText(context, text, style, box);
    int width = 0;
    int height = 0;
    pango_layout_get_size(set.layout.get(), &width, &height);
    cairo_set_source_rgb(cairo, style.grey, style.grey, style.grey);
    cairo_move_to(cairo, points(box.x),
                  points(box.y) + (points(box.height) - height / double(PANGO_SCALE)) / 2);
    pango_cairo_show_layout(cairo, set.layout.get());
    return set.whole;
}

// The part of a card for its main text, and the line at its foot.
PageBox body(const PageBox& card) {
    return {card.x + kPadding, card.y + kPadding, card.width - 2 * kPadding,
            card.height - 2 * kPadding - kFootHeight};
}
PageBox foot(const PageBox& card) {
    return {card.x + kPadding, card.y + card.height - kPadding - kFootHeight, card.width - 2 * kPadding,
            kFootHeight};
}

void drawCutMarks(cairo_t* cairo, const CardSheetLayout& layout) {
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_set_line_width(cairo, kMarkWidth);
    for (const CutMark& mark : layout.cutMarks()) {
        cairo_move_to(cairo, points(mark.x1), points(mark.y1));
        cairo_line_to(cairo, points(mark.x2), points(mark.y2));
    }
    cairo_stroke(cairo);
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

// Texts are laid out as they are drawn in the PDF, at their exact sizes: no hinting.
void setUnhinted(PangoContext* context) {
    const std::unique_ptr<cairo_font_options_t, FontOptionsDestroy> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options.get());
}

// Draws every sheet into `pdf`; cairo's status at the end.
cairo_status_t drawSheets(std::span<const PocketCard> cards, const CardSheetLayout& layout,
                          const std::string& title, CardPdf& pdf) {
    const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_pdf_surface_create_for_stream(
        appendTo, &pdf.bytes, points(layout.page().width), points(layout.page().height)));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "corvalin");
    const std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(surface.get()));
    // A font map of this document's own, so that everything pango and fontconfig find for it is
    // released with it.
    const std::unique_ptr<PangoFontMap, GObjectUnref> fonts(pango_cairo_font_map_new());
    const std::unique_ptr<PangoContext, GObjectUnref> context(pango_font_map_create_context(fonts.get()));
    pango_cairo_update_context(cairo.get(), context.get());
    setUnhinted(context.get());
    constexpr auto perSheet = static_cast<std::size_t>(CardSheetLayout::cardsPerSheet);
    for (std::size_t first = 0; first < cards.size(); first += perSheet) {
        const std::span<const PocketCard> sheet =
            cards.subspan(first, std::min(perSheet, cards.size() - first));
        for (std::size_t n = 0; n < sheet.size(); ++n) {
            const PageBox card = layout.front(static_cast<int>(n));
            drawText(cairo.get(), context.get(), sheet[n].reference, kFrontReference, body(card));
            drawText(cairo.get(), context.get(), sheet[n].packName, kPackName, foot(card));
        }
        drawCutMarks(cairo.get(), layout);
        cairo_show_page(cairo.get());
        for (std::size_t n = 0; n < sheet.size(); ++n) {
            const PageBox card = layout.back(static_cast<int>(n));
            if (!drawText(cairo.get(), context.get(), sheet[n].verse, kVerse, body(card)))
                pdf.overfull.push_back(first + n);
            drawText(cairo.get(), context.get(), sheet[n].reference, kBackReference, foot(card));
        }
        drawCutMarks(cairo.get(), layout);
        cairo_show_page(cairo.get());
    }
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get());
}

class PangoCardPdfMaker final : public CardPdfMaker {
public:
    Result<CardPdf> sheets(std::span<const PocketCard> cards, Paper paper,
                           const std::string& title) override {
        if (!familyInstalled(kFamily)) {
            return Failure::saying(
                FailureKind::NotInstalled,
                std::string("the typeface ") + kFamily + " is not installed (Debian: fonts-dejavu-core)");
        }
        CardPdf pdf;
        const cairo_status_t status = drawSheets(cards, CardSheetLayout(paper), title, pdf);
        if (status != CAIRO_STATUS_SUCCESS)
            return Failure(FailureKind::Internal, "making the cards", "", cairo_status_to_string(status));
        return pdf;
    }
};

}  // namespace
}  // namespace corvalin

extern "C" corvalin::CardPdfMaker* corvalinCreateCardPdfMaker(int version) {
    if (version != corvalin::cardPdfMakerVersion) return nullptr;
    return new corvalin::PangoCardPdfMaker();
}
