// What the window does, without a window: the captions and the message each
// handler gives a front end to show, what a screen reader is told and where
// the focus goes, judged by the hand-written table every front end is.

#include "ui/form1.h"

#include "calc/stage.h"
#include "tests/expected_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using velmora::ui::BoxTexts;
using velmora::ui::Caption;
using velmora::ui::Control;
using velmora::ui::Form1;
using velmora::ui::Response;

// Runs the whole of Calculate, from the typed texts to the captions, the message and the
// announcement, with no window. A row gives the complete outcome for one input, so a change in the
// order of the steps, the rounding or the wording shows up here as a named row.
TEST(Form1, CalculateGivesTheCaptionsInOrderAndTheMessageOnFailure)
{
    // One input with what must come of it. The captions and the announcement must match in full,
    // while the message needs to hold only the quoted part, so a row can quote just the sentence
    // it is about.
    struct Row {
        const char *name;
        BoxTexts boxes;
        const char *separator;
        std::vector<Caption> captions;
        const char *message; // a part of it; nullptr: none
        // An empty string where nothing is announced. This field has no nullptr case as the
        // message has, because it is compared directly.
        const char *announcement;
    };
    // The rows also pin the order of the steps. With 0 / -1e308 / 1e308 the difference is -2e308,
    // past the largest double (about 1.8e308), and that is reported although Iam is 0 as well:
    // step 2 runs before the division by Iam at step 3. With 120 / 0 / 50 the division by Ua0
    // fails only after Raa and Pout are set, so those two stay and Pa alone is emptied.
    const Row rows[] = {
        {"all three results",
         {"300", "400", "60"},
         ".",
         {{Control::Label5, "4533.3"}, {Control::Label7, "43.3"}, {Control::Label11, "14.3"}},
         nullptr,
         "Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3."},
        {"the regional separator; the results parted by semicolons",
         {"300", "400", "60"},
         ",",
         {{Control::Label5, "4533,3"}, {Control::Label7, "43,3"}, {Control::Label11, "14,3"}},
         nullptr,
         "Raa (Ohm) 4533,3; Pout (W) 43,3; Pa (W) 14,3."},
        {"negative and whole results",
         {"100", "200", "250"},
         ".",
         {{Control::Label5, "-2000"}, {Control::Label7, "-2.1"}, {Control::Label11, "7.6"}},
         nullptr,
         "Raa (Ohm) -2000, Pout (W) -2.1, Pa (W) 7.6."},
        {"empty boxes hold no number: Iam divides Raa; every result emptied",
         {"", "", ""},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "В поле «Iam (mA)» нет числа, и Iam равен 0.\n"
         "На ток Iam делится расчёт Raa.\n"
         "Введите в поле «Iam (mA)» число, отличное от нуля.",
         ""},
        {"a typed zero in Iam: it cannot be 0",
         {"0", "300", "30"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "Ток Iam не может быть равен 0.\n"
         "На него делится расчёт Raa.\n"
         "Введите в поле «Iam (mA)» число, отличное от нуля.",
         ""},
        {"letters, a sign, a point in Iam hold no number",
         {"abc", "300", "30"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "В поле «Iam (mA)» нет числа",
         ""},
        {"a sign alone in Iam",
         {"-", "300", "30"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "В поле «Iam (mA)» нет числа",
         ""},
        {"a point alone in Iam",
         {".", "300", "30"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "В поле «Iam (mA)» нет числа",
         ""},
        {"0,5 under a point is a typed zero",
         {"0,5", "300", "30"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "Ток Iam не может быть равен 0",
         ""},
        {"Ua0 = 0 after Raa and Pout are shown: Pa emptied, the two set announced after the message",
         {"120", "0", "50"},
         ".",
         {{Control::Label5, "-1666.7"}, {Control::Label7, "-2.6"}, {Control::Label11, ""}},
         "Напряжение Ua0 не может быть равно 0.\n"
         "На него делится расчёт Pa.\n"
         "Введите в поле «Ua0 (V)» число, отличное от нуля.",
         "Raa (Ohm) -1666.7, Pout (W) -2.6."},
        {"the same under a comma",
         {"120", "0", "50"},
         ",",
         {{Control::Label5, "-1666,7"}, {Control::Label7, "-2,6"}, {Control::Label11, ""}},
         "Напряжение Ua0 не может быть равно 0",
         "Raa (Ohm) -1666,7; Pout (W) -2,6."},
        {"no number in Ua0: Pa emptied",
         {"100", "", "50"},
         ".",
         {{Control::Label5, "-2000"}, {Control::Label7, "-2.1"}, {Control::Label11, ""}},
         "В поле «Ua0 (V)» нет числа, и Ua0 равно 0.\n"
         "На напряжение Ua0 делится расчёт Pa.\n"
         "Введите в поле «Ua0 (V)» число, отличное от нуля.",
         "Raa (Ohm) -2000, Pout (W) -2.1."},
        {"a typed zero too small for a double is no zero: it is too close to 0",
         {"0.5e-400", "400", "60"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "Число в поле «Iam (mA)» слишком близко к нулю.",
         ""},
        {"zeros with any exponent are a typed zero",
         {"0e-400", "400", "60"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "Ток Iam не может быть равен 0.",
         ""},
        {"Raa beyond the double range (step 3): Iam to grow in magnitude",
         {"-1e-300", "400", "60"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "Сопротивление Raa слишком велико по модулю.\n"
         "Raa пропорционально (Ua0 − Uamin) / Iam.\n"
         "Увеличьте по модулю число в поле «Iam (mA)».",
         ""},
        {"Pa beyond the double range (step 9, Ieff squared): Raa and Pout announced",
         {"1e200", "1", "1"},
         ".",
         {{Control::Label5, "0"}, {Control::Label7, "0"}, {Control::Label11, ""}},
         "Мощность Pa слишком велика по модулю.",
         "Raa (Ohm) 0, Pout (W) 0."},
        {"Pa beyond the single range (step 10), negative",
         {"-1e20", "1e30", "1e30"},
         ".",
         {{Control::Label5, "0"}, {Control::Label7, "0"}, {Control::Label11, ""}},
         "Мощность Pa слишком велика по модулю.",
         "Raa (Ohm) 0, Pout (W) 0."},
        {"a difference beyond the range: Pout fails at step 2, the boxes to bring closer",
         {"0", "-1e308", "1e308"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "Разность Ua0 − Uamin слишком велика по модулю.\n"
         "Сблизьте числа в полях «Ua0 (V)» и «Uamin (V)».",
         ""},
        {"Pout beyond the double range at step 2 with the difference in range",
         {"-1e300", "1e300", "-1e300"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "Мощность Pout слишком велика по модулю.",
         ""},
        {"a typed number out of range names its box",
         {"300", "400", "1e999"},
         ".",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "«Uamin (V)»",
         ""},
        {"a typed comma under a comma separator",
         {"12,5", "400", "60"},
         ",",
         {{Control::Label5, "108800"}, {Control::Label7, "1,8"}, {Control::Label11, "0,6"}},
         nullptr,
         "Raa (Ohm) 108800; Pout (W) 1,8; Pa (W) 0,6."},
        {"a typed comma under a point ends the number",
         {"12,5", "400", "60"},
         ".",
         {{Control::Label5, "113333.3"}, {Control::Label7, "1.7"}, {Control::Label11, "0.6"}},
         nullptr,
         "Raa (Ohm) 113333.3, Pout (W) 1.7, Pa (W) 0.6."},
        {"0,5 under a comma is no zero",
         {"0,5", "400", "60"},
         ",",
         {{Control::Label5, "2720000"}, {Control::Label7, "0,1"}, {Control::Label11, "0"}},
         nullptr,
         "Raa (Ohm) 2720000; Pout (W) 0,1; Pa (W) 0."},
        {"a comma alone under a comma holds no number",
         {",", "400", "60"},
         ",",
         {{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}},
         "В поле «Iam (mA)» нет числа",
         ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new form for each row, since the separator is fixed when the form is made. It decides
        // how the boxes are read: "12,5" is 12.5 under a comma and gives Raa 108800, but under a
        // point only the 12 counts, and as Raa goes with 1 / Iam it becomes 108800 * 12.5 / 12 =
        // 113333.3.
        const Response response = Form1(row.separator).Command1_Click(row.boxes);
        // Compares number, order and text. A result that was not reached must be present with an
        // empty text and not be left out, because a front end changes only the captions it is
        // handed.
        EXPECT_EQ(response.captions, row.captions);
        if (row.message == nullptr) {
            EXPECT_TRUE(response.message.empty()) << response.message;
        } else {
            // An empty message fails here too, since no quoted part can be found in it.
            EXPECT_NE(response.message.find(row.message), std::string::npos) << response.message;
        }
        EXPECT_EQ(response.announcement, row.announcement);
        // Calculate must not close the program, whether it succeeds or fails.
        EXPECT_FALSE(response.end);
    }
}

// The list is parted by commas under a point and by semicolons under a comma, where a comma could
// be taken for part of a number.
TEST(Form1, AnnouncementNamesEachCaptionSet)
{
    using velmora::ui::announcementOf;
    // No captions give no text at all, not a lone full stop.
    EXPECT_EQ(announcementOf({}, "."), "");
    // The separator chooses only what stands between the results. The result's own text goes in as
    // it is, so "0.3" keeps its point even under a comma.
    EXPECT_EQ(announcementOf({{Control::Label11, "0.3"}}, ","), "Pa (W) 0.3.");
    EXPECT_EQ(announcementOf({{Control::Label5, "-2000"}, {Control::Label7, "-2,1"}}, ","),
              "Raa (Ohm) -2000; Pout (W) -2,1.");
}

// The keyboard's copy menu after each kind of Calculate: the table's words
// and copies after a success, under either separator; after a failure only
// the results shown can be chosen, and "all" copies just those.
TEST(Form1, TheKeyboardsCopyMenuCopiesEachShownResultOrAllAsOneLine)
{
    using velmora::ui::CopyMenuItem;
    using velmora::ui::keyboardCopyMenu;
    // Both columns of the table go through the same call. The menu is not told the separator; it
    // sees only the texts shown.
    for (const bool comma : {false, true}) {
        const auto &menu = velmora::expected::keyboardCopyMenu;
        // Gives entry i of the column under test as a std::string, the type that a CopyMenuItem is
        // built from below.
        const auto copied = [&](std::size_t i) { return std::string(comma ? menu[i].comma : menu[i].point); };
        // The first three entries of the table are the results themselves, so they serve as input
        // as well as expected output. The last entry, all results on one line, is the one the menu
        // has to put together.
        const std::vector<CopyMenuItem> got = keyboardCopyMenu({copied(0), copied(1), copied(2)});
        // Stops the test on a wrong size, because the loop below indexes both lists by the table's
        // size.
        ASSERT_EQ(got.size(), menu.size());
        for (std::size_t i = 0; i < menu.size(); ++i) {
            EXPECT_EQ(got[i], (CopyMenuItem{std::string(menu[i].words), copied(i), true})) << i;
        }
    }
    // The results as shown after a Calculate, which of the three items can then be chosen, and the
    // line that the fourth item copies.
    struct Row {
        std::array<std::string_view, 3> shown;
        std::array<bool, 3> enabled;
        std::string_view all; // empty: "all" cannot be chosen
    };
    // The joined line uses semicolons even where the results have a point, and has no full stop at
    // the end: "Raa (Ohm) -1666.7; Pout (W) -2.6". The announcement of the same results is "Raa
    // (Ohm) -1666.7, Pout (W) -2.6.", so the two texts cannot share one format.
    const Row rows[] = {
        {{"-1666.7", "-2.6", ""}, {true, true, false}, "Raa (Ohm) -1666.7; Pout (W) -2.6"},
        {{"", "", "0.3"}, {false, false, true}, "Pa (W) 0.3"},
        {{"", "", ""}, {false, false, false}, ""},
    };
    for (const Row &row : rows) {
        const std::vector<CopyMenuItem> got = keyboardCopyMenu({row.shown[0], row.shown[1], row.shown[2]});
        // The menu keeps its four items even when nothing is shown. Items without a result are
        // disabled, not removed, so their positions stay the same.
        ASSERT_EQ(got.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].enabled, row.enabled[i]) << row.all << " " << i;
            EXPECT_EQ(got[i].copied, row.shown[i]);
        }
        // The fourth item can be chosen as soon as one result is shown; with only Pa it copies "Pa
        // (W) 0.3".
        EXPECT_EQ(got[3].enabled, !row.all.empty()) << row.all;
        EXPECT_EQ(got[3].copied, row.all);
    }
}

TEST(Form1, MessagesNameTheBoxByItsCaption)
{
    using velmora::calc::Quantity;
    using velmora::calc::StageFailure;
    using velmora::runtime::Failure;
    // A failure and a part of the message that must name its cause: the box's caption in quotes
    // where an input is to blame, the computed quantity where the input is nullopt.
    struct Row {
        StageFailure failure;
        const char *names;
    };
    // The step alone tells which quantity overflowed when no input is given: 3 and 4 are Raa, 2
    // and 5 are Pout, 8 to 10 are Pa. The numbers do not run quantity by quantity, as step 2 of
    // Pout comes before both steps of Raa. Renumbering the steps of the calculation therefore
    // changes these messages.
    const Row rows[] = {
        {{Failure::divisionByZero, 3, Quantity::Iam}, "«Iam (mA)»"},
        {{Failure::divisionByZero, 6, Quantity::Ua0}, "«Ua0 (V)»"},
        {{Failure::overflow, 1, Quantity::Uamin}, "«Uamin (V)»"},
        {{Failure::overflow, 4, std::nullopt}, "Сопротивление Raa"},
        {{Failure::overflow, 3, std::nullopt}, "Сопротивление Raa"},
        {{Failure::overflow, 2, std::nullopt}, "Мощность Pout"},
        {{Failure::overflow, 5, std::nullopt}, "Мощность Pout"},
        {{Failure::overflow, 8, std::nullopt}, "Мощность Pa"},
        {{Failure::overflow, 9, std::nullopt}, "Мощность Pa"},
        {{Failure::overflow, 10, std::nullopt}, "Мощность Pa"},
    };
    for (const Row &row : rows) {
        EXPECT_NE(velmora::ui::failureMessage(row.failure).find(row.names), std::string::npos) << row.names;
    }
    // A box with no number: said so, whatever the step; only Iam and Ua0 divide.
    StageFailure noNumber{Failure::divisionByZero, 3, Quantity::Iam};
    noNumber.noNumber = true;
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the sentence, not merely whether it contains it.
    EXPECT_EQ(velmora::ui::failureMessage(noNumber).rfind("В поле «Iam (mA)» нет числа, и Iam равен 0.", 0),
              0u);
    // The same failure is used again with noNumber still set. Input and step change together,
    // because Ua0 is the divisor at step 6 as Iam is at step 3.
    noNumber.input = Quantity::Ua0;
    noNumber.step = 6;
    EXPECT_EQ(velmora::ui::failureMessage(noNumber).rfind("В поле «Ua0 (V)» нет числа, и Ua0 равно 0.", 0),
              0u);
}

// Every message the form can give: each failure of each step and input,
// with each of its flags.
std::vector<velmora::calc::StageFailure> everyFailure()
{
    using velmora::calc::Quantity;
    using velmora::calc::StageFailure;
    using velmora::runtime::Failure;
    // Gathers 20 failures: 6 typed numbers out of range, 6 divisions by zero, 7 overflows of a
    // step and the overflow of the difference. A new kind of failure or flag must be added here,
    // or its message escapes the check of line lengths.
    std::vector<StageFailure> all;
    // A typed number out of range is a failure of step 1 and names its box. The sign matters
    // because the advice differs for negative numbers.
    for (const Quantity input : {Quantity::Iam, Quantity::Ua0, Quantity::Uamin}) {
        for (const bool negative : {false, true}) {
            StageFailure failure{Failure::overflow, 1, input};
            failure.negative = negative;
            all.push_back(failure);
        }
    }
    for (const auto &[step, input] : {std::pair{3, Quantity::Iam}, std::pair{6, Quantity::Ua0}}) {
        // A divisor of zero comes from a typed 0, from a box without a number or from a number too
        // close to 0. These exclude one another, so the two flags are not set together. The first
        // element must stay spelled std::pair, since the element type of the list is deduced from
        // it and not from the bare braces.
        for (const auto &[noNumber, belowRange] : {std::pair{false, false}, {true, false}, {false, true}}) {
            StageFailure failure{Failure::divisionByZero, step, input};
            failure.noNumber = noNumber;
            failure.belowRange = belowRange;
            all.push_back(failure);
        }
    }
    // Overflows of computed values, which have no input to name. Steps 1 and 6 are covered above
    // with their inputs.
    for (const int step : {2, 3, 4, 5, 8, 9, 10}) {
        all.push_back({Failure::overflow, step, std::nullopt});
    }
    // Step 2 has two messages, one for Pout and one for the difference Ua0 − Uamin, and the flag
    // chooses between them. The loop above has added the step without the flag.
    StageFailure difference{Failure::overflow, 2, std::nullopt};
    difference.difference = true;
    all.push_back(difference);
    return all;
}

TEST(Form1, EveryMessageIsOneSentenceToALineThatTheDialogsShowWhole)
{
    // The longest line that the narrowest of the dialogs (the page's) shows
    // unwrapped, in code points; each line ends with its sentence.
    constexpr std::size_t longest = 52;
    for (const auto &failure : everyFailure()) {
        const std::string message = velmora::ui::failureMessage(failure);
        SCOPED_TRACE(message);
        std::size_t from = 0;
        // The comparison is <= and not <, so that an empty message, or one ending in a line break,
        // still yields an empty last line. That line fails the check for the full stop; with < it
        // would pass unnoticed.
        while (from <= message.size()) {
            // find gives npos on the last line, which min brings back to the message's length.
            const std::size_t end = std::min(message.find('\n', from), message.size());
            const std::string_view line = std::string_view(message).substr(from, end - from);
            std::size_t points = 0;
            // nextCodePoint moves "at" past one character, and the loop counts the calls. The size
            // in bytes would not do, because a Cyrillic letter takes two bytes in UTF-8: "В поле"
            // is 6 code points but 11 bytes.
            for (std::size_t at = 0; at < line.size(); ++points) {
                velmora::ui::nextCodePoint(line, at);
            }
            EXPECT_LE(points, longest) << line;
            EXPECT_TRUE(line.ends_with('.')) << line;
            // Steps over the line break. After the last line this is one past the length, which
            // ends the loop.
            from = end + 1;
        }
    }
}

TEST(Form1, AdviceGoesTheWayThatHelps)
{
    using velmora::calc::Quantity;
    using velmora::calc::StageFailure;
    using velmora::runtime::Failure;
    using velmora::ui::failureMessage;
    // The advice is looked for as a part of the message, so the other sentences may change freely.
    const auto has = [](const StageFailure &failure, const char *part) {
        return failureMessage(failure).find(part) != std::string::npos;
    };
    // A typed number too large: smaller if positive, closer to 0 if negative,
    // never "smaller" for a negative one, which would take it further out.
    StageFailure large{Failure::overflow, 1, Quantity::Iam};
    EXPECT_TRUE(has(large, "число поменьше."));
    // Only the sign differs from the check before, so the change of advice can come from nothing
    // else.
    large.negative = true;
    EXPECT_TRUE(has(large, "число ближе к нулю."));
    EXPECT_FALSE(has(large, "поменьше"));
    // Too close to 0 to be told from it: larger in magnitude, of either sign;
    // not said to be a typed 0.
    StageFailure small{Failure::divisionByZero, 3, Quantity::Iam};
    // Such a number is one like 0.5e-400, which a double can hold only as 0. It arrives as a
    // division by zero, and the flag is what keeps it apart from a typed 0.
    small.belowRange = true;
    EXPECT_TRUE(has(small, "число больше по модулю."));
    EXPECT_FALSE(has(small, "не может быть равен 0"));
    // Raa grows as Iam shrinks: Iam to grow; Pout and Pa grow with Iam.
    EXPECT_TRUE(has({Failure::overflow, 4, std::nullopt}, "Увеличьте по модулю число в поле «Iam (mA)»."));
    // The opposite advice must be absent as well; finding the right sentence would not show that
    // the message does not also contain the wrong one.
    EXPECT_FALSE(has({Failure::overflow, 4, std::nullopt}, "Уменьшите"));
    EXPECT_TRUE(has({Failure::overflow, 5, std::nullopt}, "Уменьшите по модулю число в поле «Iam (mA)»."));
    EXPECT_TRUE(has({Failure::overflow, 10, std::nullopt}, "Уменьшите по модулю число в поле «Iam (mA)»."));
}

TEST(Form1, AfterAMessageTheNamedBoxIsSelectedAndTheResultsSetAreAnnounced)
{
    // One form serves all the rows. Command1_Click is called on a const object, so a row cannot
    // leave anything behind for the next.
    const Form1 form(".");
    struct Row {
        BoxTexts boxes;
        bool select;
        const char *announcement;
    };
    // The box is selected only where the message names a single one to correct. With 1e20 / 1e20 /
    // 0 the ratio in Raa is 1, so Raa is set to 4000, but the calculation then fails on size with
    // no one box to blame: nothing is selected and only Raa is announced. A success selects
    // nothing either.
    const Row rows[] = {
        {{"0", "400", "60"}, true, ""},
        {{"120", "0", "50"}, true, "Raa (Ohm) -1666.7, Pout (W) -2.6."},
        {{"300", "400", "1e999"}, true, ""},
        {{"1e20", "1e20", "0"}, false, "Raa (Ohm) 4000."},
        {{"300", "400", "60"}, false, "Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3."},
    };
    for (const Row &row : rows) {
        const Response response = form.Command1_Click(row.boxes);
        SCOPED_TRACE(response.message);
        EXPECT_EQ(response.selectFocused, row.select);
        EXPECT_EQ(response.announcement, row.announcement);
    }
}

TEST(Form1, AfterAFailureNoCaptionShowsAnEarlierResult)
{
    // 120 / 300 / 30, then 0 / 300 / 30: nothing of the first stays.
    const Form1 form(".");
    // Raa goes with (300 − 30) / 120 = 2.25, against (400 − 60) / 300 = 1.133 for 4533.3, which
    // gives 9000. A whole result is shown without decimals, hence "9000" and "4".
    const Response first = form.Command1_Click({"120", "300", "30"});
    EXPECT_EQ(first.captions,
              (std::vector<Caption>{
                  {Control::Label5, "9000"}, {Control::Label7, "13.8"}, {Control::Label11, "4"}}));
    const Response second = form.Command1_Click({"0", "300", "30"});
    // The three captions are sent as empty texts. If the failure left them out, the window would
    // go on showing 9000, 13.8 and 4 beside a message about other input.
    EXPECT_EQ(second.captions,
              (std::vector<Caption>{{Control::Label5, ""}, {Control::Label7, ""}, {Control::Label11, ""}}));
    EXPECT_FALSE(second.message.empty());
    EXPECT_EQ(second.announcement, "");
}

TEST(Form1, OnlyTheNumberRunReachesTheCore)
{
    using velmora::ui::numberRun;
    using velmora::ui::numberRunLength;
    // Spaces belong to the run, in front of the number and behind it; the V is what ends it.
    EXPECT_EQ(numberRun(std::u16string_view(u" -1.5e3 V"), "."), " -1.5e3 ");
    EXPECT_EQ(numberRun(std::u16string_view(u"300xxxx"), "."), "300");
    EXPECT_EQ(numberRun(std::u16string_view(u"x300"), "."), "");
    // A letter beyond Latin-1 whose low byte is a digit ends the run.
    EXPECT_EQ(numberRun(std::u16string_view(u"3\u0131"), "."), "3");
    // Cut to one byte, U+0131 would be 0x31, the digit 1, and the run would read "31".
    EXPECT_EQ(numberRun(std::u16string_view(u"3\u0131"), ","), "3");
    // The regional separator stays in the run; under "." a comma ends it.
    EXPECT_EQ(numberRun(std::wstring_view(L"12,5"), "."), "12");
    EXPECT_EQ(numberRun(std::wstring_view(L"12,5"), ","), "12,5");
    // The run is chosen character by character, not by the grammar of a number, so a second comma
    // and a point stay in it. Where the number really ends is left to the conversion.
    EXPECT_EQ(numberRun(std::u16string_view(u" -1,5e3,7.2 V"), ","), " -1,5e3,7.2 ");
    EXPECT_EQ(numberRun(std::string_view("12,5 V"), ","), "12,5 ");
    EXPECT_EQ(numberRun(std::string_view("12,5 V"), "."), "12");
    // A separator beyond ASCII: U+066B, one UTF-16 unit, two bytes of UTF-8.
    EXPECT_EQ(numberRunLength(std::u16string_view(u"12\u066b"
                                                  u"5x"),
                              "\xd9\xab"),
              4u);
    // The run comes back as UTF-8 whatever the width of the input: the four units counted above
    // become five bytes here, two of them the separator.
    EXPECT_EQ(numberRun(std::u16string_view(u"12\u066b"
                                            u"5x"),
                        "\xd9\xab"),
              "12\xd9\xab"
              "5");
    // The literals are split before the 5 because a \x escape takes in all hex digits that follow
    // it; "\xab5" would be one escape and not a byte and a digit.
    EXPECT_EQ(numberRun(std::string_view("12\xd9\xab"
                                         "5x"),
                        "\xd9\xab"),
              "12\xd9\xab"
              "5");
    // The first byte of a separator without its second is no separator, so the run ends before it
    // and no half character gets through.
    EXPECT_EQ(numberRun(std::string_view("12\xd9"
                                         "5"),
                        "\xd9\xab"),
              "12");
    // A letter whose low byte is the separator's ends the run.
    EXPECT_EQ(numberRun(std::u16string_view(u"1\u012c"
                                            u"5"),
                        ","),
              "1");
}

TEST(Form1, TheRunReadsAsTheWholeText)
{
    // The form reads the run as the conversion reads the whole box.
    const Form1 comma(",");
    // The run of this text is "300,5 " with its space, as the m is the first character that cannot
    // belong to a number. Both calls below must read 300.5 from it.
    const std::u16string text = u"300,5 mA and more";
    EXPECT_EQ(
        comma.Command1_Click({velmora::ui::numberRun(std::u16string_view(text), ","), "400", "60"}).captions,
        comma.Command1_Click({"300,5 mA and more", "400", "60"}).captions);
}

std::string text(std::string_view view)
{
    // The copy is spelled out because a string_view does not turn into a std::string by itself,
    // which the captions and the joined trace texts below need.
    return std::string(view);
}

TEST(Form1, TheTablesCasesGiveTheirResultsAnnouncementMessageAndFocus)
{
    for (const auto &row : velmora::expected::cases) {
        SCOPED_TRACE(text(row.what) + " under " + text(row.separator));
        // The table names the separator for each case, so the form is made anew for each one.
        const Response response = Form1(text(row.separator)).Command1_Click({row.iam, row.ua0, row.uamin});
        EXPECT_EQ(response.captions, (std::vector<Caption>{{Control::Label5, text(row.raa)},
                                                           {Control::Label7, text(row.pout)},
                                                           {Control::Label11, text(row.pa)}}));
        EXPECT_EQ(response.announcement, row.announcement);
        EXPECT_EQ(response.message, row.message);
        // A response without a focus leaves it where it was, and the table writes that as an empty
        // name.
        EXPECT_EQ(response.focus ? text(velmora::ui::describe(*response.focus).name) : "", row.focusAfter);
        EXPECT_FALSE(response.end);
    }
}

TEST(Form1, EveryControlIsReadInTheTablesOrderAsTheTableNamesIt)
{
    using velmora::expected::Role;
    using velmora::ui::ControlKind;
    const auto roleOf = [](ControlKind kind) {
        switch (kind) {
        case ControlKind::commandButton:
            return Role::button;
        case ControlKind::textBox:
            return Role::textBox;
        case ControlKind::label:
            return Role::label;
        case ControlKind::picture:
            // Leaves the switch for the return below it, so the function returns a value on every
            // path. There is no default, which lets a compiler warn when a new kind of control is
            // not handled.
            break;
        }
        return Role::picture;
    };
    // What each control shows at start, then after 300 / 400 / 60 under a
    // point and under a comma.
    const auto shownAfter = [](const char *separator, Control c) {
        // Searches the captions that Calculate sets. Only the result labels are among them.
        for (const Caption &caption : Form1(separator).Command1_Click({"300", "400", "60"}).captions) {
            if (caption.label == c) {
                return caption.text;
            }
        }
        // Controls that Calculate does not set, such as the boxes and the buttons, keep the
        // caption they start with. The text is copied because both returns of the lambda must give
        // the same type.
        return text(velmora::ui::describe(c).caption);
    };
    const auto &order = velmora::expected::readingOrder;
    // The two orders are compared by index below, so their sizes have to agree first.
    ASSERT_EQ(velmora::ui::readingOrder.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Control c = velmora::ui::readingOrder[i];
        const auto &want = order[i];
        SCOPED_TRACE(text(want.control));
        EXPECT_EQ(velmora::ui::describe(c).name, want.control);
        EXPECT_EQ(roleOf(velmora::ui::describe(c).kind), want.role);
        // The three stages stand in the same order as the expected ones in the next array, and one
        // index walks both.
        const std::string shown[] = {text(velmora::ui::describe(c).caption), shownAfter(".", c),
                                     shownAfter(",", c)};
        const velmora::expected::Said said[] = {want.atStart, want.afterPoint, want.afterComma};
        for (std::size_t stage = 0; stage < 3; ++stage) {
            // The name is worked out from the text shown, because a result is named by its value.
            // The description takes the control alone, so it has to suit all three stages.
            EXPECT_EQ(velmora::ui::accessibleName(c, shown[stage]), said[stage].name) << "stage " << stage;
            EXPECT_EQ(velmora::ui::accessibleDescription(c), said[stage].description) << "stage " << stage;
        }
    }
    EXPECT_EQ(velmora::ui::describe(velmora::ui::focusOrder.front()).name, velmora::expected::firstFocus);
}

TEST(Form1, TheDecimalSeparatorIsTheGivenOneWhereItCannotBeReadOtherwise)
{
    // The separator the system gives and the one the form then works with, which is a point
    // wherever the given one is refused.
    struct Row {
        std::string_view given;
        std::string_view used;
    };
    // A separator has to be a single character that means nothing else in a number. With "e", for
    // instance, 1e3 could be 1.3 or 1000. Digits, signs and spaces are refused for the same
    // reason, and two characters, even ",,", are refused as well. The length is counted in
    // characters and not in bytes, as the two-byte U+066B is accepted.
    const Row rows[] = {
        {",", ","},
        {".", "."},
        {"\xd9\xab", "\xd9\xab"}, // U+066B, the Arabic decimal separator
        {"\xc2\xb7", "\xc2\xb7"}, // U+00B7, a middle dot
        {"", "."},
        {",,", "."},
        {"1", "."},
        {"-", "."},
        {"+", "."},
        {"e", "."},
        {"E", "."},
        {" ", "."},
        {"\t", "."},
        {"\xc2\xa0", "."},     // U+00A0, a no-break space
        {"\xe2\x80\xaf", "."}, // U+202F, a narrow one
        {"\xd9", "."},         // no valid UTF-8
        {"\n", "."},           // control characters, which the conversion alone would take
        {"\x7f", "."},
        {"\xe2\x80\x83", "."}, // U+2003, an em space
        {"\xe2\x80\x8b", "."}, // U+200B, a zero-width space
        {",.", "."},           // the conversion's own point inside it
    };
    for (const Row &row : rows) {
        EXPECT_EQ(velmora::ui::usableDecimalSeparator(row.given), row.used) << row.given;
    }
}

TEST(Form1, EnterOrSpacePressesAFocusedButtonAndNothingElse)
{
    using velmora::ui::Key;
    using velmora::ui::pressedBy;
    for (const Control button : {Control::Command1, Control::Command2}) {
        // The result is the button itself and not just a yes, so a caller knows which handler to
        // run.
        EXPECT_EQ(pressedBy(button, Key::enter), button);
        EXPECT_EQ(pressedBy(button, Key::space), button);
        EXPECT_EQ(pressedBy(button, Key::escape), std::nullopt);
    }
    for (const Control box : {Control::Text1, Control::Text2, Control::Text3}) {
        for (const Key key : {Key::enter, Key::space, Key::escape}) {
            // Without a host the rule is the desktop's, where Enter in a box presses nothing. The
            // page's rule has to be asked for, as the test of the hosts does.
            EXPECT_EQ(pressedBy(box, key), std::nullopt);
        }
    }
}

std::string_view nameOf(std::optional<Control> c)
{
    // No control becomes an empty name, which is how the table says that Enter presses nothing.
    return c ? velmora::ui::describe(*c).name : std::string_view();
}

// The table's rules of each host: what Enter in a box presses there, what
// Exit does; on a page a button still takes the keys it takes on the desktop.
TEST(Form1, EnterInABoxAndExitFollowTheHostsRules)
{
    using velmora::ui::Host;
    using velmora::ui::Key;
    using velmora::ui::pressedBy;
    for (const auto &rule : velmora::expected::hostRules) {
        SCOPED_TRACE(rule.host);
        // Any name other than "page" counts as the desktop.
        const Host host = rule.host == "page" ? Host::page : Host::desktop;
        for (const Control box : {Control::Text1, Control::Text2, Control::Text3}) {
            // Enter in a box is the only key whose effect depends on the host; Space and Escape
            // press nothing there on either.
            EXPECT_EQ(nameOf(pressedBy(box, Key::enter, host)), rule.enterInBox);
            EXPECT_EQ(pressedBy(box, Key::space, host), std::nullopt);
            EXPECT_EQ(pressedBy(box, Key::escape, host), std::nullopt);
        }
        for (const Control button : {Control::Command1, Control::Command2}) {
            EXPECT_EQ(pressedBy(button, Key::enter, host), button);
            EXPECT_EQ(pressedBy(button, Key::escape, host), std::nullopt);
        }
        const Response exit = Form1(".", host).Command2_Click();
        // Both flags are checked against the same word, so a host that ends must not also start
        // over, and the other way round.
        EXPECT_EQ(exit.end, rule.exit == "ends");
        EXPECT_EQ(exit.startOver, rule.exit == "starts over");
        // Starting over is told by its flag alone. The response brings no emptied captions, so
        // resetting the boxes and results is up to the page.
        EXPECT_TRUE(exit.captions.empty() && exit.message.empty() && exit.announcement.empty());
        // Calculate is the same on either host.
        EXPECT_EQ(Form1(".", host).Command1_Click({"300", "400", "60"}).captions,
                  Form1(".").Command1_Click({"300", "400", "60"}).captions);
    }
}

// The results the mouse selects are the table's, one at a time: a selection
// begun anywhere takes every other result's away, never a caption's or a
// box's.
TEST(Form1, OneResultIsSelectedAtATime)
{
    using velmora::ui::selectableResult;
    using velmora::ui::takesSelectionFrom;
    const auto &table = velmora::expected::mouseSelectable;
    for (const auto &c : velmora::ui::controls) {
        SCOPED_TRACE(std::string(c.name));
        // Looked up by name, since the table knows the controls only by their names.
        const bool listed = std::find(table.begin(), table.end(), c.name) != table.end();
        EXPECT_EQ(selectableResult(c.id), listed);
        for (const auto &other : velmora::ui::controls) {
            // The control where the selection begins need not be a result: one begun in Text1
            // clears Label5 as well. Label5 does not clear itself, and Label1, being a caption, is
            // not cleared by anything.
            EXPECT_EQ(takesSelectionFrom(c.id, other.id), other.id != c.id && selectableResult(other.id))
                << other.name;
        }
    }
}

// The names a shared link gives the boxes are the form's own: an old link's
// names are each box's, whatever the box's caption says now.
TEST(Form1, AnOldLinksNamesAreTheBoxes)
{
    using velmora::ui::linkName;
    const auto &link = velmora::expected::sharedLink;
    std::string query;
    // The order of the boxes is part of the check, because the whole query is compared as one
    // text.
    for (const auto &[box, value] :
         {std::pair{velmora::ui::iamBox, link.iam}, std::pair{velmora::ui::ua0Box, link.ua0},
          std::pair{velmora::ui::uaminBox, link.uamin}}) {
        // Builds "?name=value&name=value&name=value"; only the first pair finds the query empty
        // and gets the question mark. The values go in unescaped, so the table's must need no
        // escaping.
        query.append(query.empty() ? "?" : "&").append(linkName(box)).append("=").append(value);
    }
    EXPECT_EQ(query, velmora::expected::sharedLink.query);
    for (const auto &c : velmora::ui::controls) {
        // Checks both directions: a box without a link name fails, and so does a label, button or
        // picture that has one.
        EXPECT_EQ(linkName(c.id).empty(), c.kind != velmora::ui::ControlKind::textBox) << c.name;
    }
}

} // namespace
