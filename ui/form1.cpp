#include "form1.h"

#include "calc/stage.h"

#include <utility>

namespace velmora::ui {

Form1::Form1(std::string decimalSeparator) : m_separator(std::move(decimalSeparator)) {}

Response Form1::Command1_Click(const BoxTexts &boxes) const
{
    calc::StageResult result = calc::calculateStage(boxes.Text1, boxes.Text2, boxes.Text3, m_separator);
    Response response;
    for (auto [label, caption] : {std::pair{raaLabel, &result.raa}, std::pair{poutLabel, &result.pout},
                                  std::pair{paLabel, &result.pa}}) {
        if (*caption) {
            response.captions.push_back({label, std::move(**caption)});
        }
    }
    if (result.failure) {
        response.message = failureMessage(*result.failure);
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
    case calc::Quantity::Ua0:
        return ua0Box;
    case calc::Quantity::Uamin:
        return uaminBox;
    default:
        return iamBox;
    }
}

std::string captionOfBox(calc::Quantity input)
{
    return std::string(captionLabelOf(boxOf(input))->caption);
}

} // namespace

std::string failureMessage(const calc::StageFailure &failure)
{
    using runtime::Failure;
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
    if (failure.kind == Failure::overflow && failure.input && *failure.input <= calc::Quantity::Uamin) {
        return "Число в поле «" + captionOfBox(*failure.input) +
               "» вне допустимого диапазона.\n"
               "Введите число поменьше.";
    }
    return "Результат расчёта вне допустимого диапазона.\n"
           "Проверьте введённые числа и уменьшите их.";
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

} // namespace velmora::ui
