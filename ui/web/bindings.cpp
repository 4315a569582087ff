// Form1 for the page, through embind: the form's handlers, whose answers the
// page's script carries out on the controls of the page's markup, which
// form_markup.cpp writes from the window's description.

#include "ui/form1.h"
#include "ui/form1_layout.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

using emscripten::val;
namespace ui = velmora::ui;

// A JavaScript string of UTF-8 text (embind's std::string is UTF-8).
val text(std::string_view s)
{
    return val(std::string(s));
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
    emscripten::class_<Form>("Form1")
        .constructor<std::string>()
        .function("Command1_Click", &Form::Command1_Click)
        .function("Command2_Click", &Form::Command2_Click)
        .function("Form_Load", &Form::Form_Load);
}
