// Form1 for the page, as three plain functions of C for the page's script:
// the form's handlers, whose answers the script carries out on the controls
// of the page's markup, which form_markup.cpp writes from the window's
// description. An answer is one UTF-8 text of fields parted by U+001F:
// whether the program ends ("1" or "0"), the message, then each caption's
// label and text.

#include "ui/form1.h"
#include "ui/form1_layout.h"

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
std::string answer;

const char *carried(const ui::Response &response)
{
    answer.assign(response.end ? "1" : "0");
    answer += fieldEnd;
    answer += response.message;
    for (const ui::Caption &caption : response.captions) {
        answer += fieldEnd;
        answer += ui::describe(caption.label).name;
        answer += fieldEnd;
        answer += caption.text;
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

// The form made afresh, with the user's decimal separator, and loaded: called
// first, before either handler.
EMSCRIPTEN_KEEPALIVE void velmora_start(const char *separator)
{
    form.emplace(std::string(separator));
    form->Form_Load();
}

// Calculate, with the boxes' texts as the page holds them.
EMSCRIPTEN_KEEPALIVE const char *velmora_calculate(const char *text1, const char *text2, const char *text3)
{
    return carried(started().Command1_Click({ui::numberRun(std::string_view(text1)),
                                             ui::numberRun(std::string_view(text2)),
                                             ui::numberRun(std::string_view(text3))}));
}

// Exit.
EMSCRIPTEN_KEEPALIVE const char *velmora_exit()
{
    return carried(started().Command2_Click());
}

} // extern "C"
