#pragma once

// What the window Form1 does, toolkit-free: its handlers take what the boxes
// hold and return what a front end is to show, say and focus. A front end
// makes the widgets from form1_layout.h, calls these on the window's events
// and carries out what they return; what it writes itself is only how its
// toolkit does that. Standard library only.

#include "ui/form1_layout.h"
#include "ui/utf8.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::calc {
struct StageFailure;
} // namespace velmora::calc

namespace velmora::ui {

// A caption to set on a label; an empty text empties it.
struct Caption {
    Control label;
    std::string text;

    friend bool operator==(const Caption &, const Caption &) = default;
};

// What a front end does after a handler, in this order: sets the captions
// (a label's accessible name follows its caption, empty with it); without a
// message, has a screen reader say the announcement (if not empty; nothing is
// shown). With a message, it takes back what a screen reader was told before,
// shows the message as failureDialog says and, once it is closed, puts the
// focus in `focus` (its text selected where `selectFocused` says so), then has
// the announcement said (if not empty). Last it ends the program if `end` is
// set, or starts it over if `startOver` is.
struct Response {
    std::vector<Caption> captions;
    std::string message;
    // The results as a screen reader says them, each after its caption:
    // "Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3.". After a message, only
    // those the calculation set before it failed ("Raa (Ohm) -1666.7, Pout
    // (W) -2.6."), said once the message is closed; empty where it set none.
    std::string announcement;
    // Where the focus goes once the message is closed: the box the message
    // names, Calculate for a message that names none. Set with a message only.
    std::optional<Control> focus;
    // Whether the text of the box that takes the focus after the message is
    // selected, so that what is typed next replaces it, as in the dialogs of
    // Windows: so for every box the message names.
    bool selectFocused = false;
    bool end = false;
    // Every box and caption as the window starts (form1_layout.h), the focus
    // at focusOrder's first, nothing said: a page's Exit (exitMeans).
    bool startOver = false;
};

// The texts of the three boxes as they stand, as typed, in UTF-8.
struct BoxTexts {
    std::string_view Text1; // Iam
    std::string_view Text2; // Ua0
    std::string_view Text3; // Uamin
};

class Form1 {
public:
    // `decimalSeparator` is the user's regional one, as usableDecimalSeparator
    // gives it: the result captions are written with it, and the boxes read
    // it as a decimal point beside ".". `host` decides what Exit does.
    explicit Form1(std::string decimalSeparator, Host host = Host::desktop);

    // The window's handlers: each returns what its front end then does.

    // Calculate: the three results into Label5, Label7 and Label11, always
    // all three, in that order. On a failure the captions it reached are set,
    // the ones it did not reach are emptied, the message says what to change
    // and the focus goes to the box it names. Each box's text is read only as
    // far as its number can run (numberRun), so that what was pasted after
    // the number costs nothing.
    //   {"300", "400", "60"}   -> Label5 "4533.3", Label7 "43.3", Label11 "14.3";
    //                             announced "Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3."
    //   {"120", "0", "50"}     -> Label5 "-1666.7", Label7 "-2.6", Label11 "";
    //                             "Напряжение Ua0 не может быть равно 0. ...", focus Text2
    //                             selected; then "Raa (Ohm) -1666.7, Pout (W) -2.6." announced
    //   {"0", "300", "30"}     -> all three ""; "Ток Iam не может быть равен 0. ...", focus Text1
    //   {"abc", "300", "30"}   -> all three ""; "В поле «Iam (mA)» нет числа, ...", focus Text1
    //   {"1e300", "1e300", "0"} -> "Мощность Pout слишком велика по модулю. ...": focus Command1
    //   {"12,5", "400", "60"}  under "," -> Label5 "108800", ... (under "." as {"12", ...})
    // Where the decimal separator is a comma, the results are parted by
    // semicolons, so that "4533,3; Pout (W) 43,3" is heard as two numbers.
    Response Command1_Click(const BoxTexts &boxes) const;
    // Exit: the program ends; a page starts over (exitMeans).
    Response Command2_Click() const;
    // Load: nothing, so no front end raises it.
    void Form_Load() {}

private:
    std::string m_separator;
    Host m_host;
};

// The message a failed Calculate shows, in Russian, one sentence to a line:
// what went wrong, naming the box by its caption or the result by its symbol
// with the inputs it grows with, and which way to change them, right for
// either sign: a larger magnitude, a smaller one, or closer to zero.
//   division by zero at step 3 (Iam) -> "Ток Iam не может быть равен 0. ..."
//   the same, Text1 holding no number -> "В поле «Iam (mA)» нет числа, и Iam равен 0. ..."
//   the same, Text1 holding 1e-400 -> "Число в поле «Iam (mA)» слишком близко к нулю. ..."
//   -1e400 in Text3 -> "Число в поле «Uamin (V)» слишком велико по модулю. ... ближе к нулю."
//   Raa beyond the range (step 3 or 4) -> "Сопротивление Raa слишком велико по модулю. ..."
std::string failureMessage(const calc::StageFailure &failure);

// The control the focus goes to after `failure`'s message: the box the
// message names, else Calculate.
//   division by zero at step 6 (Ua0) -> Text2    a result out of range -> Command1
Control focusAfter(const calc::StageFailure &failure);

// The decimal separator a form is made with, from the one the system (or the
// browser's language) gives: that one where it is usable, else ".". Usable is
// what the numeric conversion takes as a point beside "."
// (runtime::typedSeparator) that is also one character, of valid UTF-8, and
// neither a control character nor a blank, so that it cannot be read as part
// of a number in another way.
//   "," -> ","    "." -> "."    U+066B -> U+066B    "" -> "."    "1" -> "."    ",," -> "."
std::string usableDecimalSeparator(std::string_view given);

// What a screen reader says of the captions just set: each result label's
// caption, then its text; parted by ", " (by "; " where the decimal separator
// is a comma), and a full stop at the end. Empty for no caption.
//   {{Label5, "4533.3"}, {Label7, "43.3"}}, "." -> "Raa (Ohm) 4533.3, Pout (W) 43.3."
std::string announcementOf(const std::vector<Caption> &captions, std::string_view decimalSeparator);

// An item of the keyboard's copy menu: its words, what it puts on the
// clipboard, and whether it can be chosen (a result that shows nothing
// cannot).
struct CopyMenuItem {
    std::string words;
    std::string copied;
    bool enabled = false;

    friend bool operator==(const CopyMenuItem &, const CopyMenuItem &) = default;
};

// The three results as they are shown, each text as its label has it.
struct ResultTexts {
    std::string_view raa;  // Label5
    std::string_view pout; // Label7
    std::string_view pa;   // Label11
};

// The menu the keyboard opens (copyItem, copyAllItem): an item for each
// result, in the order they are shown, then one for all of them.
//   {"4533,3", "43,3", "14,3"} -> "Копировать Raa (Ohm)" copies "4533,3", ...,
//       "Копировать все результаты" copies "Raa (Ohm) 4533,3; Pout (W) 43,3; Pa (W) 14,3"
//   {"-1666.7", "-2.6", ""}    -> Pa's item not enabled; all copies
//       "Raa (Ohm) -1666.7; Pout (W) -2.6"
//   {"", "", ""}               -> no item enabled
std::vector<CopyMenuItem> keyboardCopyMenu(const ResultTexts &shown);

namespace detail {

template <class Char> bool numberish(Char unit)
{
    const auto c = static_cast<char32_t>(unit);
    return (c >= U'0' && c <= U'9') || c == U' ' || c == U'\t' || c == U'+' || c == U'-' || c == U'.' ||
           c == U'e' || c == U'E';
}

// The length of the run's next part at `at`: 1 for a character the grammar
// reads, that of the regional separator where it stands there, 0 at the
// run's end.
template <class Char>
std::size_t runStep(std::basic_string_view<Char> text, std::size_t at,
                    const std::basic_string<Char> &regional)
{
    if (at >= text.size()) {
        return 0;
    }
    if (numberish(text[at])) {
        return 1;
    }
    if (!regional.empty() && text.substr(at, regional.size()) == regional) {
        return regional.size();
    }
    return 0;
}

} // namespace detail

// How many of the text's first characters could belong to the number the
// numeric-prefix conversion reads: the leading run of blanks, signs, digits,
// points, exponent letters and the user's regional decimal separator
// (`separator`, UTF-8 as the form has it). A front end hands the form only
// that run, so a box's cost follows its number, not whatever was pasted after
// it; the value read is the same. Works on UTF-16 as the toolkits keep it.
//   u"300", "."  -> 3     u" -1.5e3 V", "." -> 8     u"300xxxxx", "." -> 3
//   u"x300", "." -> 0     u"12,5 V", "," -> 5        u"12,5 V", "." -> 2
template <class Char>
std::size_t numberRunLength(std::basic_string_view<Char> text, std::string_view separator)
{
    const std::basic_string<Char> regional = encoded<Char>(separator);
    std::size_t end = 0;
    while (const std::size_t step = detail::runStep(text, end, regional)) {
        end += step;
    }
    return end;
}

// That run as the UTF-8 the conversion reads: its ASCII as it is, each
// regional separator as `separator`.
template <class Char> std::string numberRun(std::basic_string_view<Char> text, std::string_view separator)
{
    const std::basic_string<Char> regional = encoded<Char>(separator);
    std::string run;
    for (std::size_t at = 0; const std::size_t step = detail::runStep(text, at, regional); at += step) {
        if (step == 1 && detail::numberish(text[at])) {
            run += static_cast<char>(text[at]);
        } else {
            run += separator;
        }
    }
    return run;
}

} // namespace velmora::ui
