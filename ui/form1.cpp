#include "form1.h"

#include "calc/stage.h"
#include "runtime/numeric_prefix.h"

#include <utility>

namespace velmora::ui {

Form1::Form1(std::string decimalSeparator, Host host) : m_separator(std::move(decimalSeparator)), m_host(host)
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
    response.end = exitMeans(m_host) == ExitMeans::end;
    response.startOver = exitMeans(m_host) == ExitMeans::startOver;
    return response;
}

namespace {

Control boxOf(calc::Quantity input)
{
    // Iam leaves the switch for the return below it, so a value outside the enumeration also ends
    // at a real box.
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

// Every message a failed Calculate shows, one sentence to a line: the
// dialogs are wide enough for the longest, so that none is wrapped and each
// line ends where its sentence does. "{box}" stands for the box the failure
// names, "{Iam}", "{Ua0}" and "{Uamin}" for those boxes, each its caption in
// guillemets.
enum class Message {
    iamZero,
    iamNoNumber,
    iamBelowRange,
    ua0Zero,
    ua0NoNumber,
    ua0BelowRange,
    inputTooLarge,
    inputTooLargeInMagnitude,
    difference,
    raa,
    pout,
    pa,
};

struct MessageText {
    Message message;
    std::string_view text;
};

// "Ток Iam" is masculine, "напряжение Ua0" neuter.
constexpr MessageText messageTexts[] = {
    {Message::iamZero, "Ток Iam не может быть равен 0.\n"
                       "На него делится расчёт Raa.\n"
                       "Введите в поле {box} число, отличное от нуля."},
    {Message::iamNoNumber, "В поле {box} нет числа, и Iam равен 0.\n"
                           "На ток Iam делится расчёт Raa.\n"
                           "Введите в поле {box} число, отличное от нуля."},
    // Typed as a number other than 0, but too close to 0 to be told from it.
    {Message::iamBelowRange, "Число в поле {box} слишком близко к нулю.\n"
                             "Такой ток Iam неотличим от 0.\n"
                             "На него делится расчёт Raa.\n"
                             "Введите в поле {box} число больше по модулю."},
    {Message::ua0Zero, "Напряжение Ua0 не может быть равно 0.\n"
                       "На него делится расчёт Pa.\n"
                       "Введите в поле {box} число, отличное от нуля."},
    {Message::ua0NoNumber, "В поле {box} нет числа, и Ua0 равно 0.\n"
                           "На напряжение Ua0 делится расчёт Pa.\n"
                           "Введите в поле {box} число, отличное от нуля."},
    {Message::ua0BelowRange, "Число в поле {box} слишком близко к нулю.\n"
                             "Такое напряжение Ua0 неотличимо от 0.\n"
                             "На него делится расчёт Pa.\n"
                             "Введите в поле {box} число больше по модулю."},
    {Message::inputTooLarge, "Число в поле {box} слишком велико.\n"
                             "Оно вне допустимого диапазона.\n"
                             "Введите в поле {box} число поменьше."},
    {Message::inputTooLargeInMagnitude, "Число в поле {box} слишком велико по модулю.\n"
                                        "Оно вне допустимого диапазона.\n"
                                        "Введите в поле {box} число ближе к нулю."},
    // A result beyond the range: always too large in magnitude, since one too
    // small reads as 0. Named with what it grows with, and told which way to
    // change its inputs, whatever their signs.
    {Message::difference, "Разность Ua0 − Uamin слишком велика по модулю.\n"
                          "Сблизьте числа в полях {Ua0} и {Uamin}."},
    {Message::raa, "Сопротивление Raa слишком велико по модулю.\n"
                   "Raa пропорционально (Ua0 − Uamin) / Iam.\n"
                   "Увеличьте по модулю число в поле {Iam}.\n"
                   "Или сблизьте числа Ua0 и Uamin."},
    {Message::pout, "Мощность Pout слишком велика по модулю.\n"
                    "Pout пропорциональна Iam × (Ua0 − Uamin).\n"
                    "Уменьшите по модулю число в поле {Iam}.\n"
                    "Или сблизьте числа Ua0 и Uamin."},
    {Message::pa, "Мощность Pa слишком велика по модулю.\n"
                  "Pa пропорциональна току Iam.\n"
                  "Уменьшите по модулю число в поле {Iam}.\n"
                  "Или уменьшите по модулю и Ua0, и Uamin."},
};

Message messageFor(const calc::StageFailure &failure)
{
    using runtime::Failure;
    if (failure.kind == Failure::divisionByZero && failure.input) {
        const bool iam = *failure.input == calc::Quantity::Iam;
        if (failure.noNumber) {
            return iam ? Message::iamNoNumber : Message::ua0NoNumber;
        }
        if (failure.belowRange) {
            return iam ? Message::iamBelowRange : Message::ua0BelowRange;
        }
        return iam ? Message::iamZero : Message::ua0Zero;
    }
    if (failure.kind == Failure::overflow && failure.input) {
        return failure.negative ? Message::inputTooLargeInMagnitude : Message::inputTooLarge;
    }
    if (failure.difference) {
        return Message::difference;
    }
    switch (failure.step) {
    case 3:
    case 4:
        return Message::raa;
    case 2:
    case 5:
        return Message::pout;
    default:
        break;
    }
    return Message::pa;
}

// The box a placeholder of messageTexts stands for.
std::optional<calc::Quantity> boxNamed(std::string_view name, const calc::StageFailure &failure)
{
    using calc::Quantity;
    for (const auto &[named, quantity] : {std::pair{"Iam", Quantity::Iam}, std::pair{"Ua0", Quantity::Ua0},
                                          std::pair{"Uamin", Quantity::Uamin}}) {
        if (name == named) {
            return quantity;
        }
    }
    return name == "box" ? failure.input : std::nullopt;
}

} // namespace

std::string failureMessage(const calc::StageFailure &failure)
{
    const Message message = messageFor(failure);
    std::string_view text;
    for (const MessageText &row : messageTexts) {
        if (row.message == message) {
            text = row.text;
        }
    }
    std::string filled;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            filled += text.substr(at);
            break;
        }
        filled += text.substr(at, open - at);
        if (const auto input = boxNamed(text.substr(open + 1, close - open - 1), failure)) {
            filled += "«" + std::string(captionLabelOf(boxOf(*input))->caption) + "»";
        }
        at = close + 1;
    }
    return filled;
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
        // A label without an entry in captionsOf is announced by its text alone.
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
