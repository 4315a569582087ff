// Form1 for the page, through embind: the description of the window as plain
// objects for the page's script to build the controls from, and the form's
// handlers, whose answers the script carries out. Nothing of the window is
// written in the page itself.

#include "ui/form1.h"
#include "ui/form1_layout.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace {

using emscripten::val;
namespace ui = velmora::ui;

// The page's CSS pixels are those of a 96 dpi screen: 15 twips a pixel. The
// browser scales them to the device itself.
constexpr double cssDpi = 96;

// The chart says what the inputs mean; a screen reader is told so.
constexpr std::string_view chartText = "Нагрузочная прямая выходного каскада: что означают Iam, Ua0 и Uamin";

// A JavaScript string of UTF-8 text (embind's std::string is UTF-8).
val text(std::string_view s)
{
    return val(std::string(s));
}

const char *kindName(ui::ControlKind kind)
{
    switch (kind) {
    case ui::ControlKind::commandButton:
        return "button";
    case ui::ControlKind::textBox:
        return "box";
    case ui::ControlKind::label:
        return "label";
    case ui::ControlKind::picture:
        return "picture";
    }
    return "";
}

val pixels(const ui::TwipRect &rect)
{
    const ui::PixelRect r = ui::twipsToPixels(rect, cssDpi);
    val out = val::object();
    out.set("left", r.left);
    out.set("top", r.top);
    out.set("width", r.width);
    out.set("height", r.height);
    return out;
}

val names(auto &&list)
{
    val out = val::array();
    for (const auto &item : list) {
        out.call<void>("push", text(item));
    }
    return out;
}

// The window: title, client area, faces, and the controls in the order the
// keyboard visits them, each caption just before the control it names, the
// rest after, the picture last.
val describe()
{
    val form = val::object();
    form.set("name", text(ui::formName));
    form.set("title", text(ui::formTitle));
    form.set("client", pixels(ui::clientArea));
    form.set("faces", names(ui::captionFaces));
    form.set("weight", ui::captionWeight);
    form.set("chartText", text(chartText));

    val controls = val::array();
    const auto add = [&controls](const ui::ControlDescription &c) {
        val control = val::object();
        control.set("name", text(c.name));
        control.set("kind", val(kindName(c.kind)));
        control.set("caption", text(c.caption));
        control.set("rect", pixels(c.rect));
        control.set("points", c.points);
        if (const ui::ControlDescription *caption = ui::captionLabelOf(c.id)) {
            control.set(c.kind == ui::ControlKind::textBox ? "namedBy" : "describedBy", text(caption->name));
        }
        controls.call<void>("push", control);
    };
    bool placed[ui::controls.size()] = {};
    for (const ui::Control c : ui::focusOrder) {
        for (const ui::CaptionOf &pair : ui::captionsOf) {
            if (pair.control == c && !placed[ui::indexOf(pair.caption)]) {
                add(ui::describe(pair.caption));
                placed[ui::indexOf(pair.caption)] = true;
            }
        }
        add(ui::describe(c));
        placed[ui::indexOf(c)] = true;
    }
    const auto addUnplaced = [&](auto &&wanted) {
        for (const ui::ControlDescription &c : ui::controls) {
            if (!placed[ui::indexOf(c.id)] && wanted(c)) {
                add(c);
                placed[ui::indexOf(c.id)] = true;
            }
        }
    };
    for (int tab = 0; tab < static_cast<int>(ui::controls.size()); ++tab) {
        addUnplaced([tab](const ui::ControlDescription &c) { return c.tabIndex == tab; });
    }
    addUnplaced([](const ui::ControlDescription &) { return true; }); // the picture, with no tab position
    form.set("controls", controls);

    // What Calculate reads and writes, and which button is which.
    form.set("boxes", names(std::array{ui::describe(ui::iamBox).name, ui::describe(ui::ua0Box).name,
                                       ui::describe(ui::uaminBox).name}));
    form.set("results", names(std::array{ui::describe(ui::raaLabel).name, ui::describe(ui::poutLabel).name,
                                         ui::describe(ui::paLabel).name}));
    form.set("calculate", text(ui::describe(ui::calculateButton).name));
    form.set("exit", text(ui::describe(ui::exitButton).name));
    return form;
}

val carried(const ui::Response &response)
{
    val captions = val::array();
    for (const ui::Caption &caption : response.captions) {
        val c = val::object();
        c.set("label", text(ui::describe(caption.label).name));
        c.set("text", text(caption.text));
        captions.call<void>("push", c);
    }
    val out = val::object();
    out.set("captions", captions);
    out.set("message", text(response.message));
    out.set("end", response.end);
    return out;
}

// The form's handlers, with the boxes' texts as the page holds them.
class Form {
public:
    explicit Form(std::string separator) : m_form(std::move(separator)) {}

    val Command1_Click(const std::string &text1, const std::string &text2, const std::string &text3) const
    {
        const std::string iam = ui::numberRun(std::string_view(text1));
        const std::string ua0 = ui::numberRun(std::string_view(text2));
        const std::string uamin = ui::numberRun(std::string_view(text3));
        return carried(m_form.Command1_Click({iam, ua0, uamin}));
    }
    val Command2_Click() const { return carried(m_form.Command2_Click()); }
    void Form_Load() { m_form.Form_Load(); }

private:
    ui::Form1 m_form;
};

} // namespace

EMSCRIPTEN_BINDINGS(velmora)
{
    emscripten::function("describe", &describe);
    emscripten::class_<Form>("Form1")
        .constructor<std::string>()
        .function("Command1_Click", &Form::Command1_Click)
        .function("Command2_Click", &Form::Command2_Click)
        .function("Form_Load", &Form::Form_Load);
}
