#include "form1.h"

#include "calc/stage.h"

#include <utility>

namespace velmora::ui {

Form1::Form1(std::string decimalSeparator) : m_separator(std::move(decimalSeparator))
{
}

Response Form1::Command1_Click(const BoxTexts &boxes) const
{
    const std::string iam = numberRun(boxes.Text1, m_separator);
    const std::string ua0 = numberRun(boxes.Text2, m_separator);
    const std::string uamin = numberRun(boxes.Text3, m_separator);
    calc::StageResult result = calc::calculateStage(iam, ua0, uamin, m_separator);
    Response response;
    // Each result as far as the calculation reached; the ones a failure kept
    // it from are emptied, so that no caption shows what the boxes no longer give.
    for (auto [label, caption] : {std::pair{raaLabel, &result.raa}, std::pair{poutLabel, &result.pout},
                                  std::pair{paLabel, &result.pa}}) {
        response.captions.push_back({label, caption->has_value() ? std::move(**caption) : std::string()});
    }
    if (result.failure) {
        response.message = failureMessage(*result.failure);
        response.focus = focusAfter(*result.failure);
    } else {
        response.announcement = announcementOf(response.captions, m_separator);
    }
    return response;
}

Response Form1::Command2_Click() const
{
    Response response;
    response.end = true;
    return response;
}

namespace {

Control boxOf(calc::Quantity input)
{
    switch (input) {
    case calc::Quantity::Iam:
        break;
    case calc::Quantity::Ua0:
        return ua0Box;
    case calc::Quantity::Uamin:
        return uaminBox;
    }
    return iamBox;
}

std::string captionOfBox(calc::Quantity input)
{
    return std::string(captionLabelOf(boxOf(input))->caption);
}

} // namespace

std::string failureMessage(const calc::StageFailure &failure)
{
    using runtime::Failure;
    // A box with no number at all reads as 0: the message says what was typed.
    if (failure.kind == Failure::divisionByZero && failure.noNumber && failure.input == calc::Quantity::Iam) {
        return "В поле «" + captionOfBox(calc::Quantity::Iam) +
               "» нет числа, и ток Iam считается равным 0: на него делится расчёт Raa.\n"
               "Введите в поле «" +
               captionOfBox(calc::Quantity::Iam) + "» число, отличное от нуля.";
    }
    if (failure.kind == Failure::divisionByZero && failure.noNumber && failure.input == calc::Quantity::Ua0) {
        return "В поле «" + captionOfBox(calc::Quantity::Ua0) +
               "» нет числа, и напряжение Ua0 считается равным 0: на него делится расчёт Pa.\n"
               "Введите в поле «" +
               captionOfBox(calc::Quantity::Ua0) + "» число, отличное от нуля.";
    }
    if (failure.kind == Failure::divisionByZero && failure.input == calc::Quantity::Iam) {
        return "Ток Iam не может быть равен 0: на него делится расчёт Raa.\n"
               "Введите в поле «" +
               captionOfBox(calc::Quantity::Iam) + "» число, отличное от нуля.";
    }
    if (failure.kind == Failure::divisionByZero && failure.input == calc::Quantity::Ua0) {
        return "Напряжение Ua0 не может быть равно 0: на него делится расчёт Pa.\n"
               "Введите в поле «" +
               captionOfBox(calc::Quantity::Ua0) + "» число, отличное от нуля.";
    }
    if (failure.kind == Failure::overflow && failure.input) {
        return "Число в поле «" + captionOfBox(*failure.input) +
               "» вне допустимого диапазона.\n"
               "Введите число поменьше.";
    }
    return "Результат расчёта вне допустимого диапазона.\n"
           "Проверьте введённые числа и уменьшите их.";
}

Control focusAfter(const calc::StageFailure &failure)
{
    // Every message but the one of a result out of range names the box of
    // the input to blame.
    return failure.input ? boxOf(*failure.input) : calculateButton;
}

std::string usableDecimalSeparator(std::string_view given)
{
    std::size_t at = 0;
    const char32_t c = given.empty() ? U'\0' : detail::nextCodePoint(given, at);
    const bool one = !given.empty() && at == given.size() && c != U'\uFFFD';
    const bool readOtherwise = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == U'\u00A0' || c == U'\u2007' ||
                               c == U'\u202F' || c == U'\u2028' || c == U'\u2029' || detail::numberish(c) ||
                               (c >= U'\u2000' && c <= U'\u200B');
    if (!one || (readOtherwise && c != U'.')) {
        return ".";
    }
    return std::string(given);
}

char32_t detail::nextCodePoint(std::string_view utf8, std::size_t &at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if ((lead >> 5) == 0x6) {
        length = 2;
    } else if ((lead >> 4) == 0xE) {
        length = 3;
    } else if ((lead >> 3) == 0x1E) {
        length = 4;
    }
    if (length == 0 || at + length > utf8.size()) {
        ++at;
        return U'\uFFFD';
    }
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return U'\uFFFD';
        }
        c = (c << 6) | (byte(at + i) & 0x3Fu);
    }
    at += length;
    return c;
}

std::string announcementOf(const std::vector<Caption> &captions, std::string_view decimalSeparator)
{
    const std::string_view parting = decimalSeparator == "," ? "; " : ", ";
    std::string said;
    for (const Caption &caption : captions) {
        if (!said.empty()) {
            said += parting;
        }
        if (const ControlDescription *named = captionLabelOf(caption.label)) {
            said += named->caption;
            said += ' ';
        }
        said += caption.text;
    }
    if (!said.empty()) {
        said += '.';
    }
    return said;
}

std::vector<CopyMenuItem> keyboardCopyMenu(const ResultTexts &shown)
{
    std::vector<CopyMenuItem> menu;
    CopyMenuItem all{std::string(copyAllItem), {}, false};
    for (auto [label, text] :
         {std::pair{raaLabel, shown.raa}, std::pair{poutLabel, shown.pout}, std::pair{paLabel, shown.pa}}) {
        const std::string_view caption = captionLabelOf(label)->caption;
        menu.push_back(
            {std::string(copyItem) + ' ' + std::string(caption), std::string(text), !text.empty()});
        if (!text.empty()) {
            if (all.enabled) {
                all.copied += copyAllParting;
            }
            all.copied += std::string(caption) + ' ' + std::string(text);
            all.enabled = true;
        }
    }
    menu.push_back(std::move(all));
    return menu;
}

} // namespace velmora::ui
