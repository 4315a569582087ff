// Form1 as the page's markup, written out when the page is built: the window's
// title on the first line, the failure dialog's title, button and icon on the
// next three, then the chart's description, hidden, and the form, its
// seventeen controls in the form's reading order, with their places, fonts,
// captions, names and descriptions. The page is painted whole from it before
// its program starts; the program only binds the form's handlers to it. All
// of it comes from the window's description. make_page.py runs it under node
// and reads what it writes to standard output:
//   node velmora_form_markup.js

#include "ui/form1_layout.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace ui = velmora::ui;

// The page's CSS pixels are those of a 96 dpi screen: 15 twips a pixel. The
// browser scales them to the device itself.
constexpr double cssDpi = 96;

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

// The element that holds a control's description, which no one sees.
std::string descriptionId(const ui::ControlDescription &c)
{
    return escaped(c.name) + "-description";
}

// The dialog's icon as a character, drawn as text, not as an emoji.
std::string_view iconText(ui::MessageIcon icon)
{
    switch (icon) {
    case ui::MessageIcon::warning:
        break;
    }
    return "&#x26A0;&#xFE0E;";
}

std::string element(const ui::ControlDescription &c)
{
    const std::string id = escaped(c.name);
    std::string style = place(c.rect);
    if (c.points != 0) {
        style += ";font-size:" + number(c.points) + "pt";
    }
    const std::string common = " id=\"" + id + "\" style=\"" + style + "\"";
    // Named and described as the form says: a box by its caption's label,
    // which points at it; a result by its own text, described by its
    // caption; the picture by its name, described by a text no one sees.
    const ui::ControlDescription *caption = ui::captionLabelOf(c.id);
    switch (c.kind) {
    case ui::ControlKind::commandButton:
        return "<button type=\"button\"" + common + ">" + escaped(c.caption) + "</button>";
    case ui::ControlKind::textBox: {
        // A box asks for a keyboard of numbers, and nothing is completed or
        // corrected in it. It carries its name in a shared link and the
        // button Enter presses in it, as the form has them for a page.
        const std::optional<ui::Control> enter = ui::pressedBy(c.id, ui::Key::enter, ui::Host::page);
        return "<input type=\"text\"" + common + " value=\"" + escaped(c.caption) + "\" data-link=\"" +
               escaped(ui::linkName(c.id)) + "\"" +
               (enter ? " data-enter=\"" + escaped(ui::describe(*enter).name) + "\"" : std::string()) +
               "\" inputmode=\"decimal\" autocomplete=\"off\" autocorrect=\"off\" autocapitalize=\"off\""
               " spellcheck=\"false\">";
    }
    case ui::ControlKind::picture:
        return "<img" + common + " src=\"" + std::string(chartSource) + "\" alt=\"" +
               escaped(ui::accessibleName(c.id, c.caption)) + "\" aria-describedby=\"" + descriptionId(c) +
               "\" draggable=\"false\">";
    case ui::ControlKind::label:
        break;
    }
    for (const ui::CaptionOf &pair : ui::captionsOf) {
        if (pair.caption == c.id && ui::describe(pair.control).kind == ui::ControlKind::textBox) {
            return "<label" + common + " for=\"" + escaped(ui::describe(pair.control).name) + "\">" +
                   escaped(c.caption) + "</label>";
        }
    }
    if (caption) {
        // Named as the form says (by its text, none while empty); the page's
        // script names it again with each caption the form sets.
        const std::string_view name = ui::accessibleName(c.id, c.caption);
        return "<output" + common + (name.empty() ? "" : " aria-label=\"" + escaped(name) + "\"") +
               (ui::selectableResult(c.id) ? " data-selectable" : "") + " aria-describedby=\"" +
               escaped(caption->name) + "\" aria-live=\"off\">" + escaped(c.caption) + "</output>";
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
    out += escaped(ui::failureDialog.title) + "\n";
    out += escaped(ui::failureDialog.button) + "\n";
    out += std::string(iconText(ui::failureDialog.icon)) + "\n";
    // The chart's description, out of the form, where no one sees it.
    const ui::ControlDescription &chart = ui::describe(ui::chartPicture);
    out += "<span id=\"" + descriptionId(chart) + "\" hidden>" +
           escaped(ui::accessibleDescription(chart.id)) + "</span>\n";
    // What Calculate reads and writes, which button is which, and where the focus starts.
    out += "<main id=\"" + escaped(ui::formName) + "\" aria-label=\"" + escaped(ui::formTitle) +
           "\" style=\"width:" + number(client.width) + "px;height:" + number(client.height) +
           "px;font-family:" + faces + "sans-serif;font-weight:" + number(ui::captionWeight) +
           "\" data-boxes=\"" + names({ui::iamBox, ui::ua0Box, ui::uaminBox}) + "\" data-results=\"" +
           names({ui::raaLabel, ui::poutLabel, ui::paLabel}) + "\" data-calculate=\"" +
           names({ui::calculateButton}) + "\" data-exit=\"" + names({ui::exitButton}) + "\" data-focus=\"" +
           names({ui::focusOrder.front()}) + "\" data-announce-after=\"" +
           std::to_string(ui::liveRegionRestMilliseconds) + "\">\n";

    for (const ui::Control c : ui::readingOrder) {
        out += element(ui::describe(c)) + "\n";
    }
    // Ended by a newline: node is handed the program's output line by line.
    out += "</main>\n";
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}
