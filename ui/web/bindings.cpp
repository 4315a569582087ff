// Form1 for the page, as plain functions of C for the page's script:
// the form's handlers, whose answers the script carries out on the controls
// of the page's markup, which form_markup.cpp writes from the window's
// description. Every answer is one JSON text, written by the writer below and
// read by the script with JSON.parse, its members by name: the texts in it
// are the form's own, carried unchanged.

#include "ui/form1.h"
#include "ui/form1_layout.h"
#include "ui/result_fit.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace ui = velmora::ui;

std::optional<ui::Form1> form;
// The separator the form was made with, as the form reads it.
std::string separator;
std::string answer;

// The page's CSS pixels are those of a 96 dpi screen.
constexpr double cssDpi = 96;

// The result label's text measured by the page in the label's face at a font
// of `pixels` CSS pixels: its width (which 0) or its baseline below the top
// of its line (which 1).
EM_JS(double, measured_result, (const char *label, int pixels, int which),
      { return Module['measureResult'](UTF8ToString(label), pixels)[which]; });

// The answers' writer: a text as a JSON string (its UTF-8 as it stands, a
// control character escaped), a truth, a whole number, and objects and arrays
// of them, which the caller opens and closes. `member` names the next value
// of an object.
class Json {
public:
    explicit Json(std::string &out) : out(out) { out.clear(); }
    Json &text(std::string_view value)
    {
        next();
        out += '"';
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
        out += '"';
        return *this;
    }
    Json &truth(bool value)
    {
        next();
        out += value ? "true" : "false";
        return *this;
    }
    Json &number(int value)
    {
        next();
        out += std::to_string(value);
        return *this;
    }
    Json &member(std::string_view name)
    {
        text(name);
        out += ':';
        named = true;
        return *this;
    }
    Json &open(char bracket)
    {
        next();
        out += bracket;
        first = true;
        return *this;
    }
    Json &close(char bracket)
    {
        out += bracket;
        first = false;
        return *this;
    }
    const char *done() const { return out.c_str(); }

private:
    // The comma before every value but the first of its object or array, and
    // none between a member's name and its value.
    void next()
    {
        if (!first && !named) {
            out += ',';
        }
        first = named = false;
    }

    std::string &out;
    bool first = true;
    bool named = false;
};

// A handler's answer: whether the program ends, whether the form starts over,
// the message, the announcement, the control the focus goes to after the
// message (empty for none), whether that control's text is then selected,
// then each caption's label, text and the accessible name it gives the label.
const char *carried(const ui::Response &response)
{
    Json json(answer);
    json.open('{');
    json.member("end").truth(response.end);
    json.member("startOver").truth(response.startOver);
    json.member("message").text(response.message);
    json.member("announcement").text(response.announcement);
    json.member("focus").text(response.focus ? ui::describe(*response.focus).name : std::string_view());
    json.member("select").truth(response.selectFocused);
    json.member("captions").open('[');
    for (const ui::Caption &caption : response.captions) {
        json.open('{');
        json.member("label").text(ui::describe(caption.label).name);
        json.member("text").text(caption.text);
        json.member("name").text(ui::accessibleName(caption.label, caption.text));
        json.close('}');
    }
    json.close(']');
    return json.close('}').done();
}

// The form velmora_start made. The page calls velmora_start first, and the
// handlers only after it; a handler called before stops the program, saying
// so on the console, instead of reaching a form that is not there.
ui::Form1 &started()
{
    if (!form) {
        std::fputs("velmora: a handler was called before velmora_start\n", stderr);
        std::abort();
    }
    return *form;
}

} // namespace

extern "C" {

// The form made afresh, with the decimal separator of the browser's language
// (empty where it has none), where the form finds it usable: called first,
// before either handler.
EMSCRIPTEN_KEEPALIVE void velmora_start(const char *separator)
{
    ::separator = ui::usableDecimalSeparator(separator);
    form.emplace(::separator, ui::Host::page);
}

// Calculate, with the boxes' texts as the page holds them.
EMSCRIPTEN_KEEPALIVE const char *velmora_calculate(const char *text1, const char *text2, const char *text3)
{
    return carried(started().Command1_Click({text1, text2, text3}));
}

// Where the result label `name` shows the text it holds, whole: null while
// it fits as the label stands, else its width ("width"), font size
// ("pixels") and the text's offset below its top ("offset"), in CSS pixels.
EMSCRIPTEN_KEEPALIVE const char *velmora_fit(const char *name)
{
    ui::Control label = ui::raaLabel;
    for (const ui::ControlDescription &c : ui::controls) {
        if (c.name == name) {
            label = c.id;
        }
    }
    const ui::ResultFit fit = ui::fitResult(label, cssDpi, [&](int pixels) {
        return ui::TextExtent{measured_result(name, pixels, 0), measured_result(name, pixels, 1)};
    });
    if (fit == ui::restingFit(label, cssDpi)) {
        answer = "null";
        return answer.c_str();
    }
    Json json(answer);
    json.open('{');
    json.member("width").number(fit.rect.width);
    json.member("pixels").number(fit.pixels);
    json.member("offset").number(fit.textOffset);
    return json.close('}').done();
}

// What a shared link carries for a box's text, as a JSON string: the run of
// it that the form reads as a number, its regional separator written as a
// point (which the form reads as such under every separator), so that the
// link means the same in every language; a text with no digit in its run, as
// it is.
//   "12,5 V" under "," -> "12.5 "     "12,5" under "." -> "12"     "abc" -> "abc"
EMSCRIPTEN_KEEPALIVE const char *velmora_link_text(const char *text)
{
    started();
    const std::string_view typed(text);
    const std::string run = ui::numberRun(typed, separator);
    if (run.find_first_of("0123456789") == std::string::npos) {
        return Json(answer).text(typed).done();
    }
    std::string linked;
    for (std::size_t at = 0; at < run.size();) {
        if (!separator.empty() && run.compare(at, separator.size(), separator) == 0) {
            linked += '.';
            at += separator.size();
        } else {
            linked += run[at++];
        }
    }
    return Json(answer).text(linked).done();
}

// The keyboard's copy menu for the results as the page shows them, in the
// menu's order: for each item its words ("words"), what it copies ("copied")
// and whether it can be chosen ("enabled").
EMSCRIPTEN_KEEPALIVE const char *velmora_copy_menu(const char *raa, const char *pout, const char *pa)
{
    Json json(answer);
    json.open('[');
    for (const ui::CopyMenuItem &item : ui::keyboardCopyMenu({raa, pout, pa})) {
        json.open('{');
        json.member("words").text(item.words);
        json.member("copied").text(item.copied);
        json.member("enabled").truth(item.enabled);
        json.close('}');
    }
    return json.close(']').done();
}

// Exit.
EMSCRIPTEN_KEEPALIVE const char *velmora_exit()
{
    return carried(started().Command2_Click());
}

} // extern "C"
