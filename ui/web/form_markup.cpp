// Form1 as the page's markup, written out when the page is built: the window's
// title on the first line, then the form, its seventeen controls in the order
// the keyboard visits them (each caption just before the control it names, the
// rest after, the picture last), with their places, fonts, captions, names and
// descriptions. The page is painted whole from it before its program starts;
// the program only binds the form's handlers to it. All of it comes from the
// window's description.
//   node form_markup.js > markup.html

#include "ui/form1_layout.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

namespace ui = velmora::ui;

// The page's CSS pixels are those of a 96 dpi screen: 15 twips a pixel. The
// browser scales them to the device itself.
constexpr double cssDpi = 96;

// The chart says what the inputs mean; a screen reader is told so.
constexpr std::string_view chartText = "Нагрузочная прямая выходного каскада: что означают Iam, Ua0 и Uamin";

// The chart's data URL, put in by the page's maker.
constexpr std::string_view chartSource = "@VELMORA_CHART@";

std::string escaped(std::string_view s)
{
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string place(const ui::TwipRect &rect)
{
    const ui::PixelRect r = ui::twipsToPixels(rect, cssDpi);
    return "left:" + number(r.left) + "px;top:" + number(r.top) + "px;width:" + number(r.width) +
           "px;height:" + number(r.height) + "px";
}

bool namesABox(ui::Control label)
{
    for (const ui::CaptionOf &pair : ui::captionsOf) {
        if (pair.caption == label && ui::describe(pair.control).kind == ui::ControlKind::textBox) {
            return true;
        }
    }
    return false;
}

std::string element(const ui::ControlDescription &c)
{
    const std::string id = escaped(c.name);
    std::string style = place(c.rect);
    if (c.points != 0) {
        style += ";font-size:" + number(c.points) + "pt";
    }
    const std::string common = " id=\"" + id + "\" style=\"" + style + "\"";
    const ui::ControlDescription *caption = ui::captionLabelOf(c.id);
    switch (c.kind) {
    case ui::ControlKind::commandButton:
        return "<button type=\"button\"" + common + ">" + escaped(c.caption) + "</button>";
    case ui::ControlKind::textBox:
        // A box is named by its caption's label, which points at it. It asks
        // for a keyboard of numbers, and nothing is completed or corrected in it.
        return "<input type=\"text\"" + common + " value=\"" + escaped(c.caption) +
               "\" inputmode=\"decimal\" autocomplete=\"off\" autocorrect=\"off\" autocapitalize=\"off\""
               " spellcheck=\"false\">";
    case ui::ControlKind::picture:
        return "<img" + common + " src=\"" + std::string(chartSource) + "\" alt=\"" + escaped(chartText) +
               "\" draggable=\"false\">";
    case ui::ControlKind::label:
        break;
    }
    if (namesABox(c.id)) {
        for (const ui::CaptionOf &pair : ui::captionsOf) {
            if (pair.caption == c.id) {
                return "<label" + common + " for=\"" + escaped(ui::describe(pair.control).name) + "\">" +
                       escaped(c.caption) + "</label>";
            }
        }
    }
    if (caption) {
        return "<output" + common + " aria-describedby=\"" + escaped(caption->name) +
               "\" aria-live=\"off\">" + escaped(c.caption) + "</output>";
    }
    return "<span" + common + ">" + escaped(c.caption) + "</span>";
}

std::string names(std::initializer_list<ui::Control> list)
{
    std::string out;
    for (const ui::Control c : list) {
        out += (out.empty() ? "" : " ") + escaped(ui::describe(c).name);
    }
    return out;
}

} // namespace

int main()
{
    std::string faces;
    for (const std::string_view face : ui::captionFaces) {
        faces += "&quot;" + escaped(face) + "&quot;, ";
    }
    const ui::PixelRect client = ui::twipsToPixels(ui::clientArea, cssDpi);
    std::string out = escaped(ui::formTitle) + "\n";
    // What Calculate reads and writes, and which button is which.
    out += "<main id=\"" + escaped(ui::formName) + "\" aria-label=\"" + escaped(ui::formTitle) +
           "\" style=\"width:" + number(client.width) + "px;height:" + number(client.height) +
           "px;font-family:" + faces + "sans-serif;font-weight:" + number(ui::captionWeight) +
           "\" data-boxes=\"" + names({ui::iamBox, ui::ua0Box, ui::uaminBox}) + "\" data-results=\"" +
           names({ui::raaLabel, ui::poutLabel, ui::paLabel}) + "\" data-calculate=\"" +
           names({ui::calculateButton}) + "\" data-exit=\"" + names({ui::exitButton}) + "\">\n";

    bool placed[ui::controls.size()] = {};
    const auto add = [&](const ui::ControlDescription &c) {
        out += element(c) + "\n";
        placed[ui::indexOf(c.id)] = true;
    };
    for (const ui::Control c : ui::focusOrder) {
        for (const ui::CaptionOf &pair : ui::captionsOf) {
            if (pair.control == c && !placed[ui::indexOf(pair.caption)]) {
                add(ui::describe(pair.caption));
            }
        }
        add(ui::describe(c));
    }
    const auto addUnplaced = [&](auto &&wanted) {
        for (const ui::ControlDescription &c : ui::controls) {
            if (!placed[ui::indexOf(c.id)] && wanted(c)) {
                add(c);
            }
        }
    };
    for (int tab = 0; tab < static_cast<int>(ui::controls.size()); ++tab) {
        addUnplaced([tab](const ui::ControlDescription &c) { return c.tabIndex == tab; });
    }
    addUnplaced([](const ui::ControlDescription &) { return true; }); // the picture, with no tab position
    // Ended by a newline: node is handed the program's output line by line.
    out += "</main>\n";
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}
