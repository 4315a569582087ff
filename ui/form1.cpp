#include "form1.h"

#include "calc/stage.h"
#include "runtime/numeric_prefix.h"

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
        response.selectFocused = describe(*response.focus).kind == ControlKind::textBox;
        // The results it did set are heard as a success's are, once the
        // message has been read; the emptied ones are not said.
        std::vector<Caption> set;
        for (const Caption &caption : response.captions) {
            if (!caption.text.empty()) {
                set.push_back(caption);
            }
        }
        response.announcement = announcementOf(set, m_separator);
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
    using calc::Quantity;
    using runtime::Failure;
    // One sentence to a line: the dialogs are wide enough for the longest, so
    // that none is wrapped and each line ends where its sentence does.
    const auto box = [](Quantity input) { return "«" + captionOfBox(input) + "»"; };
    if (failure.kind == Failure::divisionByZero && failure.input) {
        const bool iam = *failure.input == Quantity::Iam;
        // "Ток Iam" is masculine, "напряжение Ua0" neuter.
        const std::string quantity = iam ? "Ток Iam" : "Напряжение Ua0";
        const std::string divides = iam ? "расчёт Raa." : "расчёт Pa.";
        const std::string field = box(*failure.input);
        if (failure.noNumber) {
            return "В поле " + field + " нет числа, и " + (iam ? "Iam равен 0.\n" : "Ua0 равно 0.\n") +
                   "На " + (iam ? "ток Iam" : "напряжение Ua0") + " делится " + divides + "\n" +
                   "Введите в поле " + field + " число, отличное от нуля.";
        }
        if (failure.belowRange) {
            // Typed as a number other than 0, but too close to 0 to be told from it.
            return "Число в поле " + field + " слишком близко к нулю.\n" + (iam ? "Такой " : "Такое ") +
                   (iam ? "ток Iam неотличим от 0.\n" : "напряжение Ua0 неотличимо от 0.\n") +
                   "На него делится " + divides + "\n" + "Введите в поле " + field +
                   " число больше по модулю.";
        }
        return quantity + (iam ? " не может быть равен 0.\n" : " не может быть равно 0.\n") +
               "На него делится " + divides + "\n" + "Введите в поле " + field + " число, отличное от нуля.";
    }
    if (failure.kind == Failure::overflow && failure.input) {
        const std::string field = box(*failure.input);
        if (failure.negative) {
            return "Число в поле " + field + " слишком велико по модулю.\n" +
                   "Оно вне допустимого диапазона.\n" + "Введите в поле " + field + " число ближе к нулю.";
        }
        return "Число в поле " + field + " слишком велико.\n" + "Оно вне допустимого диапазона.\n" +
               "Введите в поле " + field + " число поменьше.";
    }
    // A result beyond the range: always too large in magnitude, since one too
    // small reads as 0. Named with what it grows with, and told which way to
    // change its inputs, whatever their signs.
    const std::string iamField = box(Quantity::Iam);
    if (failure.difference) {
        return "Разность Ua0 − Uamin слишком велика по модулю.\n"
               "Сблизьте числа в полях " +
               box(Quantity::Ua0) + " и " + box(Quantity::Uamin) + ".";
    }
    switch (failure.step) {
    case 3:
    case 4:
        return "Сопротивление Raa слишком велико по модулю.\n"
               "Raa пропорционально (Ua0 − Uamin) / Iam.\n"
               "Увеличьте по модулю число в поле " +
               iamField +
               ".\n"
               "Или сблизьте числа Ua0 и Uamin.";
    case 2:
    case 5:
        return "Мощность Pout слишком велика по модулю.\n"
               "Pout пропорциональна Iam × (Ua0 − Uamin).\n"
               "Уменьшите по модулю число в поле " +
               iamField +
               ".\n"
               "Или сблизьте числа Ua0 и Uamin.";
    default:
        break;
    }
    return "Мощность Pa слишком велика по модулю.\n"
           "Pa пропорциональна току Iam.\n"
           "Уменьшите по модулю число в поле " +
           iamField +
           ".\n"
           "Или уменьшите по модулю и Ua0, и Uamin.";
}

Control focusAfter(const calc::StageFailure &failure)
{
    // Every message but the one of a result out of range names the box of
    // the input to blame.
    return failure.input ? boxOf(*failure.input) : calculateButton;
}

std::string usableDecimalSeparator(std::string_view given)
{
    // What the conversion itself would not take beside "." ("", ".", or one
    // holding a digit, a sign, a point, an exponent letter, a space or a tab)
    // cannot be usable; of what it would take, only one character that is no
    // other control character or blank is.
    if (runtime::typedSeparator(given).empty()) {
        return ".";
    }
    std::size_t at = 0;
    const char32_t c = nextCodePoint(given, at);
    const bool one = at == given.size() && c != U'\uFFFD';
    const bool blankOrControl = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == U'\u00A0' || c == U'\u2007' ||
                                c == U'\u202F' || c == U'\u2028' || c == U'\u2029' ||
                                (c >= U'\u2000' && c <= U'\u200B');
    if (!one || blankOrControl) {
        return ".";
    }
    return std::string(given);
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
