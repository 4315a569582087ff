// Form1 for the page, as plain functions of C for the page's script:
// the form's handlers, whose answers the script carries out on the controls
// of the page's markup, which form_markup.cpp writes from the window's
// description. An answer is one UTF-8 text of fields parted by U+001F:
// whether the program ends ("1" or "0"), whether the form starts over ("1"
// or "0"), the message, the announcement, the
// control the focus goes to after the message (empty for none), whether that
// control's text is then selected ("1" or "0"), then each caption's label,
// text and the accessible name it gives the label.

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

constexpr char fieldEnd = '\x1f';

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

const char *carried(const ui::Response &response)
{
    answer.assign(response.end ? "1" : "0");
    answer += fieldEnd;
    answer += response.startOver ? "1" : "0";
    answer += fieldEnd;
    answer += response.message;
    answer += fieldEnd;
    answer += response.announcement;
    answer += fieldEnd;
    if (response.focus) {
        answer += ui::describe(*response.focus).name;
    }
    answer += fieldEnd;
    answer += response.selectFocused ? "1" : "0";
    for (const ui::Caption &caption : response.captions) {
        answer += fieldEnd;
        answer += ui::describe(caption.label).name;
        answer += fieldEnd;
        answer += caption.text;
        answer += fieldEnd;
        answer += ui::accessibleName(caption.label, caption.text);
    }
    return answer.c_str();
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

// Where the result label `name` shows the text it holds, whole: "rest" while
// it fits as the label stands, else "width pixels offset", its width, font
// size and the text's offset below its top, in CSS pixels.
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
        answer = "rest";
    } else {
        answer = std::to_string(fit.rect.width) + " " + std::to_string(fit.pixels) + " " +
                 std::to_string(fit.textOffset);
    }
    return answer.c_str();
}

// What a shared link carries for a box's text: the run of it that the form
// reads as a number, its regional separator written as a point (which the
// form reads as such under every separator), so that the link means the same
// in every language; a text with no digit in its run, as it is.
//   "12,5 V" under "," -> "12.5 "     "12,5" under "." -> "12"     "abc" -> "abc"
EMSCRIPTEN_KEEPALIVE const char *velmora_link_text(const char *text)
{
    started();
    const std::string_view typed(text);
    const std::string run = ui::numberRun(typed, separator);
    if (run.find_first_of("0123456789") == std::string::npos) {
        answer.assign(typed);
        return answer.c_str();
    }
    answer.clear();
    for (std::size_t at = 0; at < run.size();) {
        if (!separator.empty() && run.compare(at, separator.size(), separator) == 0) {
            answer += '.';
            at += separator.size();
        } else {
            answer += run[at++];
        }
    }
    return answer.c_str();
}

// The keyboard's copy menu for the results as the page shows them: for each
// item its words, what it copies and whether it can be chosen ("1" or "0"),
// parted by U+001F, in the menu's order.
EMSCRIPTEN_KEEPALIVE const char *velmora_copy_menu(const char *raa, const char *pout, const char *pa)
{
    answer.clear();
    for (const ui::CopyMenuItem &item : ui::keyboardCopyMenu({raa, pout, pa})) {
        if (!answer.empty()) {
            answer += fieldEnd;
        }
        answer += item.words;
        answer += fieldEnd;
        answer += item.copied;
        answer += fieldEnd;
        answer += item.enabled ? "1" : "0";
    }
    return answer.c_str();
}

// Exit.
EMSCRIPTEN_KEEPALIVE const char *velmora_exit()
{
    return carried(started().Command2_Click());
}

} // extern "C"
