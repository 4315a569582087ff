#pragma once

// What the window Form1 does, toolkit-free: its handlers take what the boxes
// hold and return what a front end is to show. A front end makes the widgets
// from form1_layout.h, calls these on the window's events and carries out
// what they return; it decides nothing itself. Standard library only.

#include "ui/form1_layout.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::calc {
struct StageFailure;
} // namespace velmora::calc

namespace velmora::ui {

// A caption to set on a label.
struct Caption {
    Control label;
    std::string text;

    friend bool operator==(const Caption &, const Caption &) = default;
};

// What a front end does after a handler, in this order: sets the captions,
// has a screen reader say the announcement (if not empty; nothing is shown),
// shows the message (if not empty) in a modal box titled formTitle with the
// warning icon, then ends the program if `end` is set.
struct Response {
    std::vector<Caption> captions;
    std::string message;
    // The results as a screen reader says them, each after its caption:
    // "Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3.". Empty when the
    // message says what went wrong: the message box is read instead.
    std::string announcement;
    bool end = false;
};

// The texts of the three boxes as they stand, each as far as the
// numeric-prefix conversion reads it (see numberRun).
struct BoxTexts {
    std::string_view Text1; // Iam
    std::string_view Text2; // Ua0
    std::string_view Text3; // Uamin
};

class Form1 {
public:
    // `decimalSeparator` is the user's regional one, for the result captions.
    explicit Form1(std::string decimalSeparator);

    // The handlers, in the order they are declared in the project.

    // Calculate: the three results into Label5, Label7 and Label11. On a
    // failure the captions set before it stand, the rest keep what they
    // showed, and the message says what to change.
    //   {"300", "400", "60"} -> Label5 "4533.3", Label7 "43.3", Label11 "14.3";
    //                           announced "Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3."
    //   {"100", "0", "50"}   -> Label5 "-2000", Label7 "-2.1"; "Напряжение Ua0 ..."
    //   {"0", "400", "60"}   -> no caption; "Ток Iam не может быть равен 0: ..."
    // Where the decimal separator is a comma, the results are parted by
    // semicolons, so that "4533,3; Pout (W) 43,3" is heard as two numbers.
    Response Command1_Click(const BoxTexts &boxes) const;
    // Exit: the program ends.
    Response Command2_Click() const;
    // Load: nothing.
    void Form_Load() {}

    const std::string &decimalSeparator() const { return m_separator; }

private:
    std::string m_separator;
};

// The message a failed Calculate shows, in Russian: what went wrong and what
// to change, naming the box by its caption.
//   division by zero at step 3 (Iam) -> "Ток Iam не может быть равен 0: ..."
//   a typed number out of range in Text3 -> "Число в поле «Uamin (V)» вне ..."
std::string failureMessage(const calc::StageFailure &failure);

// What a screen reader says of the captions just set: each result label's
// caption, then its text; parted by ", " (by "; " where the decimal separator
// is a comma), and a full stop at the end. Empty for no caption.
//   {{Label5, "4533.3"}, {Label7, "43.3"}}, "." -> "Raa (Ohm) 4533.3, Pout (W) 43.3."
std::string announcementOf(const std::vector<Caption> &captions, std::string_view decimalSeparator);

// How many of the text's first characters could belong to the number the
// numeric-prefix conversion reads: the leading run of blanks, signs, digits,
// points and exponent letters. A front end hands the form only that run, so a
// box's cost follows its number, not whatever was pasted after it; the value
// read is the same. Works on UTF-16 as the toolkits keep it.
//   u"300"  -> 3     u" -1.5e3 V" -> 8     u"300xxxxx" -> 3     u"x300" -> 0
template <class Char> std::size_t numberRunLength(std::basic_string_view<Char> text)
{
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        const auto c = static_cast<char32_t>(text[end]);
        const bool numberish = (c >= U'0' && c <= U'9') || c == U' ' || c == U'\t' || c == U'+' ||
                               c == U'-' || c == U'.' || c == U'e' || c == U'E';
        if (!numberish) {
            break;
        }
    }
    return end;
}

// That run narrowed to the ASCII the conversion reads.
template <class Char> std::string numberRun(std::basic_string_view<Char> text)
{
    const std::size_t length = numberRunLength(text);
    std::string run(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        run[i] = static_cast<char>(text[i]);
    }
    return run;
}

} // namespace velmora::ui
