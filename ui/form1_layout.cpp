#include "form1_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora::ui {

int twipsToPixels(int twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

PixelRect twipsToPixels(const TwipRect &rect, double dpi)
{
    const int left = twipsToPixels(rect.left, dpi);
    const int top = twipsToPixels(rect.top, dpi);
    const int right = twipsToPixels(rect.left + rect.width, dpi);
    const int bottom = twipsToPixels(rect.top + rect.height, dpi);
    return {left, top, right - left, bottom - top};
}

const ControlDescription &control(std::string_view name)
{
    for (const ControlDescription &c : controls) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::out_of_range("Form1 has no control " + std::string(name));
}

std::vector<const ControlDescription *> focusOrder()
{
    std::vector<const ControlDescription *> order;
    for (const ControlDescription &c : controls) {
        if (takesFocus(c)) {
            order.push_back(&c);
        }
    }
    std::sort(order.begin(), order.end(), [](const ControlDescription *a, const ControlDescription *b) {
        return a->tabIndex < b->tabIndex;
    });
    return order;
}

const ControlDescription *captionLabelOf(std::string_view controlName)
{
    for (const CaptionOf &pair : captionsOf) {
        if (pair.control == controlName) {
            return &control(pair.caption);
        }
    }
    return nullptr;
}

namespace {

std::string_view boxOf(calc::Quantity input)
{
    switch (input) {
    case calc::Quantity::Iam:
        return iamBox;
    case calc::Quantity::Ua0:
        return ua0Box;
    case calc::Quantity::Uamin:
        return uaminBox;
    default:
        return {};
    }
}

} // namespace

std::string failureMessage(const calc::StageFailure &failure)
{
    using runtime::Failure;
    const auto captionOfBox = [](calc::Quantity input) -> std::string {
        const ControlDescription *caption = captionLabelOf(boxOf(input));
        return std::string(caption != nullptr ? caption->caption : calc::symbol(input));
    };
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

} // namespace velmora::ui
