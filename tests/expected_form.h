#pragma once

// What every front end must show and say, written out once by hand: each
// control in reading order (what a screen reader walks, from "Iam (mA)" to
// the chart), with its role and its accessible name and description at start
// and after one Calculate; the first focus; and, for a few cases of each
// kind, the results, what a screen reader is told, the message and where the
// focus goes after it. The Qt, Windows and page tests each check it through
// their own accessibility interface: none keeps a copy of it.
//
// The Python tests read it with tests/lib/harness.py (read_expected_form):
// each entry stays on one line, each text one string literal.

#include <array>
#include <string_view>

namespace velmora::expected {

// One role per kind of control; each test maps it to its toolkit's (AT-SPI,
// MSAA, Chromium's accessibility tree, Firefox's).
enum class Role { button, textBox, label, picture };

// What a screen reader has of a control: its accessible name and description.
struct Said {
    std::string_view name;
    std::string_view description;
};

struct Reading {
    std::string_view control; // "Label1", as the window names it
    Role role;
    Said atStart;
    Said afterPoint; // after Calculate of 300 / 400 / 60, the decimal separator a point
    Said afterComma; // the same where it is a comma
};

// The column on the right, row by row from the top, left to right within a
// row; then the chart. A box is named by its caption, a result by its value
// (nothing while empty) and described by its caption, the chart by its own
// name and description.
// clang-format off
inline constexpr std::array<Reading, 17> readingOrder{{
    {"Label1", Role::label, {"Iam (mA)", ""}, {"Iam (mA)", ""}, {"Iam (mA)", ""}},
    {"Text1", Role::textBox, {"Iam (mA)", ""}, {"Iam (mA)", ""}, {"Iam (mA)", ""}},
    {"Label2", Role::label, {"Ua0 (V)", ""}, {"Ua0 (V)", ""}, {"Ua0 (V)", ""}},
    {"Text2", Role::textBox, {"Ua0 (V)", ""}, {"Ua0 (V)", ""}, {"Ua0 (V)", ""}},
    {"Label3", Role::label, {"Uamin (V)", ""}, {"Uamin (V)", ""}, {"Uamin (V)", ""}},
    {"Text3", Role::textBox, {"Uamin (V)", ""}, {"Uamin (V)", ""}, {"Uamin (V)", ""}},
    {"Command1", Role::button, {"Рассчитать", ""}, {"Рассчитать", ""}, {"Рассчитать", ""}},
    {"Label4", Role::label, {"Raa (Ohm)", ""}, {"Raa (Ohm)", ""}, {"Raa (Ohm)", ""}},
    {"Label5", Role::label, {"", "Raa (Ohm)"}, {"4533.3", "Raa (Ohm)"}, {"4533,3", "Raa (Ohm)"}},
    {"Label6", Role::label, {"Pout (W)", ""}, {"Pout (W)", ""}, {"Pout (W)", ""}},
    {"Label7", Role::label, {"", "Pout (W)"}, {"43.3", "Pout (W)"}, {"43,3", "Pout (W)"}},
    {"Label10", Role::label, {"Pa (W)", ""}, {"Pa (W)", ""}, {"Pa (W)", ""}},
    {"Label11", Role::label, {"", "Pa (W)"}, {"14.3", "Pa (W)"}, {"14,3", "Pa (W)"}},
    {"Command2", Role::button, {"Выход", ""}, {"Выход", ""}, {"Выход", ""}},
    {"Label8", Role::label, {"Velmora", ""}, {"Velmora", ""}, {"Velmora", ""}},
    {"Label9", Role::label, {"Push-Pull", ""}, {"Push-Pull", ""}, {"Push-Pull", ""}},
    {"Image1", Role::picture, {"График нагрузочной прямой", "Анодные характеристики лампы 6П14П-ЕВ при Uэ = 250 В и напряжениях сетки 0, -5, -10 и -15 В, кривая предельной мощности Pamax = 14 W и нагрузочная прямая от точки Iam при Uamin до Ua0. Это иллюстрация: прямая проведена для Iam = 120 mA, Uamin = 50 В и Ua0 = 400 В и за введёнными числами не следует."}, {"График нагрузочной прямой", "Анодные характеристики лампы 6П14П-ЕВ при Uэ = 250 В и напряжениях сетки 0, -5, -10 и -15 В, кривая предельной мощности Pamax = 14 W и нагрузочная прямая от точки Iam при Uamin до Ua0. Это иллюстрация: прямая проведена для Iam = 120 mA, Uamin = 50 В и Ua0 = 400 В и за введёнными числами не следует."}, {"График нагрузочной прямой", "Анодные характеристики лампы 6П14П-ЕВ при Uэ = 250 В и напряжениях сетки 0, -5, -10 и -15 В, кривая предельной мощности Pamax = 14 W и нагрузочная прямая от точки Iam при Uamin до Ua0. Это иллюстрация: прямая проведена для Iam = 120 mA, Uamin = 50 В и Ua0 = 400 В и за введёнными числами не следует."}},
}};
// clang-format on

// Where the keyboard focus is once the window is shown.
inline constexpr std::string_view firstFocus = "Text1";

// One Calculate: the decimal separator it runs under, the three texts typed,
// the three results (Label5, Label7, Label11; empty where the calculation did
// not reach or a failure emptied them), what a screen reader is told, the
// message shown (nothing on success), one sentence to a line, and the control
// that has the focus once the message is closed: the box the message names,
// its text then selected, or Calculate where it names none. After a success
// the focus stays where it was. After a failure the announcement is heard
// only once the message is closed, and names only the results the
// calculation set before it failed (nothing where it set none); while the
// message is up, an earlier announcement is taken back.
struct Case {
    std::string_view what;
    std::string_view separator;
    std::string_view iam, ua0, uamin;
    std::string_view raa, pout, pa;
    std::string_view announcement;
    std::string_view message;
    std::string_view focusAfter;
};

// clang-format off
inline constexpr std::array<Case, 20> cases{{
    {"success", ".", "300", "400", "60", "4533.3", "43.3", "14.3", "Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3.", "", ""},
    {"success", ",", "300", "400", "60", "4533,3", "43,3", "14,3", "Raa (Ohm) 4533,3; Pout (W) 43,3; Pa (W) 14,3.", "", ""},
    {"Iam is 0", ".", "0", "400", "60", "", "", "", "", "Ток Iam не может быть равен 0.\nНа него делится расчёт Raa.\nВведите в поле «Iam (mA)» число, отличное от нуля.", "Text1"},
    {"Iam holds no number", ".", "abc", "300", "30", "", "", "", "", "В поле «Iam (mA)» нет числа, и Iam равен 0.\nНа ток Iam делится расчёт Raa.\nВведите в поле «Iam (mA)» число, отличное от нуля.", "Text1"},
    {"Iam too close to 0", ".", "1e-400", "400", "60", "", "", "", "", "Число в поле «Iam (mA)» слишком близко к нулю.\nТакой ток Iam неотличим от 0.\nНа него делится расчёт Raa.\nВведите в поле «Iam (mA)» число больше по модулю.", "Text1"},
    {"Iam too close to 0", ".", "-1e-400", "400", "60", "", "", "", "", "Число в поле «Iam (mA)» слишком близко к нулю.\nТакой ток Iam неотличим от 0.\nНа него делится расчёт Raa.\nВведите в поле «Iam (mA)» число больше по модулю.", "Text1"},
    {"Ua0 is 0", ".", "120", "0", "50", "-1666.7", "-2.6", "", "Raa (Ohm) -1666.7, Pout (W) -2.6.", "Напряжение Ua0 не может быть равно 0.\nНа него делится расчёт Pa.\nВведите в поле «Ua0 (V)» число, отличное от нуля.", "Text2"},
    {"Ua0 is 0", ",", "120", "0", "50", "-1666,7", "-2,6", "", "Raa (Ohm) -1666,7; Pout (W) -2,6.", "Напряжение Ua0 не может быть равно 0.\nНа него делится расчёт Pa.\nВведите в поле «Ua0 (V)» число, отличное от нуля.", "Text2"},
    {"Ua0 holds no number", ".", "100", "V", "50", "-2000", "-2.1", "", "Raa (Ohm) -2000, Pout (W) -2.1.", "В поле «Ua0 (V)» нет числа, и Ua0 равно 0.\nНа напряжение Ua0 делится расчёт Pa.\nВведите в поле «Ua0 (V)» число, отличное от нуля.", "Text2"},
    {"Ua0 too close to 0", ".", "120", "1e-400", "50", "-1666.7", "-2.6", "", "Raa (Ohm) -1666.7, Pout (W) -2.6.", "Число в поле «Ua0 (V)» слишком близко к нулю.\nТакое напряжение Ua0 неотличимо от 0.\nНа него делится расчёт Pa.\nВведите в поле «Ua0 (V)» число больше по модулю.", "Text2"},
    {"a typed number out of range", ".", "300", "400", "1e999", "", "", "", "", "Число в поле «Uamin (V)» слишком велико.\nОно вне допустимого диапазона.\nВведите в поле «Uamin (V)» число поменьше.", "Text3"},
    {"a typed number out of range", ".", "1e400", "400", "60", "", "", "", "", "Число в поле «Iam (mA)» слишком велико.\nОно вне допустимого диапазона.\nВведите в поле «Iam (mA)» число поменьше.", "Text1"},
    {"a typed negative number out of range", ".", "-1e400", "400", "60", "", "", "", "", "Число в поле «Iam (mA)» слишком велико по модулю.\nОно вне допустимого диапазона.\nВведите в поле «Iam (mA)» число ближе к нулю.", "Text1"},
    {"a typed negative number out of range", ".", "300", "-1e500", "60", "", "", "", "", "Число в поле «Ua0 (V)» слишком велико по модулю.\nОно вне допустимого диапазона.\nВведите в поле «Ua0 (V)» число ближе к нулю.", "Text2"},
    {"Raa out of range", ".", "1e-35", "400", "60", "", "", "", "", "Сопротивление Raa слишком велико по модулю.\nRaa пропорционально (Ua0 − Uamin) / Iam.\nУвеличьте по модулю число в поле «Iam (mA)».\nИли сблизьте числа Ua0 и Uamin.", "Command1"},
    {"Raa out of range", ".", "1e-35", "400", "460", "", "", "", "", "Сопротивление Raa слишком велико по модулю.\nRaa пропорционально (Ua0 − Uamin) / Iam.\nУвеличьте по модулю число в поле «Iam (mA)».\nИли сблизьте числа Ua0 и Uamin.", "Command1"},
    {"Pout out of range", ".", "1e300", "1e300", "0", "", "", "", "", "Мощность Pout слишком велика по модулю.\nPout пропорциональна Iam × (Ua0 − Uamin).\nУменьшите по модулю число в поле «Iam (mA)».\nИли сблизьте числа Ua0 и Uamin.", "Command1"},
    {"Pout out of range", ".", "1e20", "1e20", "0", "4000", "", "", "Raa (Ohm) 4000.", "Мощность Pout слишком велика по модулю.\nPout пропорциональна Iam × (Ua0 − Uamin).\nУменьшите по модулю число в поле «Iam (mA)».\nИли сблизьте числа Ua0 и Uamin.", "Command1"},
    {"Pa out of range", ",", "1e20", "1e30", "1e30", "0", "0", "", "Raa (Ohm) 0; Pout (W) 0.", "Мощность Pa слишком велика по модулю.\nPa пропорциональна току Iam.\nУменьшите по модулю число в поле «Iam (mA)».\nИли уменьшите по модулю и Ua0, и Uamin.", "Command1"},
    {"Ua0 - Uamin out of range", ".", "1", "1e308", "-1e308", "", "", "", "", "Разность Ua0 − Uamin слишком велика по модулю.\nСблизьте числа в полях «Ua0 (V)» и «Uamin (V)».", "Command1"},
}};
// clang-format on

// The menus that copy the results, after Calculate of 300 / 400 / 60. The
// right button on a result opens one item, which copies that result. The
// menu key or Shift+F10, wherever the focus is, opens these four in this
// order, each copying what stands beside it, the decimal separator a point,
// then a comma; the focus stays where it was, and Esc copies nothing.
inline constexpr std::string_view mouseCopyItem = "Копировать";
struct CopyItem {
    std::string_view words;
    std::string_view point;
    std::string_view comma;
};
// clang-format off
inline constexpr std::array<CopyItem, 4> keyboardCopyMenu{{
    {"Копировать Raa (Ohm)", "4533.3", "4533,3"},
    {"Копировать Pout (W)", "43.3", "43,3"},
    {"Копировать Pa (W)", "14.3", "14,3"},
    {"Копировать все результаты", "Raa (Ohm) 4533.3; Pout (W) 43.3; Pa (W) 14.3", "Raa (Ohm) 4533,3; Pout (W) 43,3; Pa (W) 14,3"},
}};
// clang-format on

// What a window of the desktop and a page of the web do differently: the
// button Enter presses in a box (none on the desktop, where neither button is
// the window's default; Calculate on the page, as in any form of the web),
// and what Exit does (the desktop program ends; the page starts over, its
// boxes and results as at start, the focus where it starts).
struct HostRule {
    std::string_view host;
    std::string_view enterInBox;
    std::string_view exit;
};
// clang-format off
inline constexpr std::array<HostRule, 2> hostRules{{
    {"desktop", "", "ends"},
    {"page", "Command1", "starts over"},
}};
// clang-format on

// The controls whose text the mouse selects, to copy it, besides the boxes:
// the results, one at a time (a selection begun in one, or in a box, takes
// another result's away). No caption, button or the attribution.
inline constexpr std::array<std::string_view, 3> mouseSelectable{"Label5", "Label7", "Label11"};

// A link shared by an earlier build: the names it gives the boxes are the
// form's own and stay whatever the captions say, so it still fills the boxes
// (Text1, Text2, Text3) and calculates (Label5, Label7, Label11).
struct SharedLink {
    std::string_view query;
    std::string_view iam, ua0, uamin;
    std::string_view raa, pout, pa;
};
inline constexpr SharedLink sharedLink{"?Iam=120&Ua0=300&Uamin=30", "120", "300", "30", "9000", "13.8", "4"};

} // namespace velmora::expected
