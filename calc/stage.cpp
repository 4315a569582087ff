#include "stage.h"

#include "okr.h"
#include "runtime/checked.h"
#include "runtime/number_slot.h"
#include "runtime/numeric_prefix.h"

namespace velmora::calc {

using runtime::Checked;
using runtime::Failure;

namespace {

StageFailure failedAt(int step, Failure kind, std::optional<Quantity> input = std::nullopt)
{
    return {kind, step, input};
}

// Step 1: a typed number beyond the double range, with its sign.
StageFailure outOfRange(Failure kind, Quantity input, std::string_view text, std::string_view separator)
{
    StageFailure failure = failedAt(1, kind, input);
    failure.negative = runtime::typedNumber(text, separator).negative;
    return failure;
}

// Steps 3 and 6: why the divisor's box read as 0, when it did.
void dividedByZero(StageFailure &failure, bool byInput, std::string_view text, std::string_view separator)
{
    if (!byInput) {
        return;
    }
    const runtime::TypedNumber typed = runtime::typedNumber(text, separator);
    failure.noNumber = !typed.present;
    failure.belowRange = typed.nonZero;
}

// Steps 4, 5 and 10: round a copy of the result and render it, leaving the
// value itself untouched for later steps.
std::optional<std::string> shown(double value, std::string_view separator, Failure &failure)
{
    runtime::NumberSlot copy(value);
    failure = OKR(copy);
    if (failure != Failure::none) {
        return std::nullopt;
    }
    return copy.render(separator);
}

} // namespace

StageResult calculateStage(std::string_view iamText, std::string_view ua0Text, std::string_view uaminText,
                           std::string_view separator)
{
    StageResult result;

    // 1. The inputs, in this order.
    Checked Iam = runtime::numericPrefix(iamText, separator);
    if (!Iam) {
        result.failure = outOfRange(Iam.failure, Quantity::Iam, iamText, separator);
        return result;
    }
    const Checked Ua0 = runtime::numericPrefix(ua0Text, separator);
    if (!Ua0) {
        result.failure = outOfRange(Ua0.failure, Quantity::Ua0, ua0Text, separator);
        return result;
    }
    const Checked Uamin = runtime::numericPrefix(uaminText, separator);
    if (!Uamin) {
        result.failure = outOfRange(Uamin.failure, Quantity::Uamin, uaminText, separator);
        return result;
    }

    // 2.
    const Checked Pout = ((Iam * (Ua0 - Uamin)) * 0.85) / 2000;
    if (!Pout) {
        result.failure = failedAt(2, Pout.failure);
        // Told apart only for the message: the same difference again, on the
        // failure's way out, so the results' arithmetic is untouched.
        result.failure->difference = !(Ua0 - Uamin);
        return result;
    }

    // 3. The division comes before the multiplication.
    const Checked Raa = ((Ua0 - Uamin) / Iam) * 4000;
    if (!Raa) {
        const bool byIam = Raa.failure == Failure::divisionByZero;
        result.failure = failedAt(3, Raa.failure, byIam ? std::optional(Quantity::Iam) : std::nullopt);
        dividedByZero(*result.failure, byIam, iamText, separator);
        return result;
    }

    // 4. and 5.
    Failure shownFailure = Failure::none;
    result.raa = shown(Raa.value, separator, shownFailure);
    if (!result.raa) {
        result.failure = failedAt(4, shownFailure);
        return result;
    }
    result.pout = shown(Pout.value, separator, shownFailure);
    if (!result.pout) {
        result.failure = failedAt(5, shownFailure);
        return result;
    }

    // 6.
    const Checked Xi = (Ua0 - Uamin) / Ua0;
    if (!Xi) {
        const bool byUa0 = Xi.failure == Failure::divisionByZero;
        result.failure = failedAt(6, Xi.failure, byUa0 ? std::optional(Quantity::Ua0) : std::nullopt);
        dividedByZero(*result.failure, byUa0, ua0Text, separator);
        return result;
    }

    // 7. Iam in amperes from here on.
    Iam = Iam / 1000;

    // 8. Strictly greater: Xi equal to 0.637 keeps Ieff = Iam.
    Checked Ieff = Iam;
    if (runtime::greater(Xi, 0.637)) {
        Ieff = (Iam * 0.637) / Xi;
    }
    if (!Ieff) {
        result.failure = failedAt(8, Ieff.failure);
        return result;
    }

    // 9. With the unrounded Raa of step 3.
    const Checked Pa = ((0.318 * Ieff) * Ua0) - ((0.25 * runtime::pow2(Ieff)) * (Raa / 4));
    if (!Pa) {
        result.failure = failedAt(9, Pa.failure);
        return result;
    }

    // 10.
    result.pa = shown(Pa.value, separator, shownFailure);
    if (!result.pa) {
        result.failure = failedAt(10, shownFailure);
    }
    return result;
}

} // namespace velmora::calc
