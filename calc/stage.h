#pragma once

// The stage calculation: from the three typed texts to the three captions.

#include "runtime/failure.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::calc {

// The three typed quantities of the push-pull output stage, as named on the
// window: the inputs a failure can be blamed on.
enum class Quantity {
    Iam,   // peak anode current, mA as typed (Text1)
    Ua0,   // anode supply voltage, V (Text2)
    Uamin, // minimum anode voltage, V (Text3)
};

// Why a calculation stopped part way.
struct StageFailure {
    runtime::Failure kind = runtime::Failure::none;
    // The step of the calculation, 1 to 10, at which it arose: 1 reading the
    // inputs, 3 the division by Iam, 4, 5 and 10 rounding a result for show,
    // 6 the division by Ua0, and so on.
    int step = 0;
    // The input to blame, where there is one: Iam for the division of step 3,
    // Ua0 for that of step 6, the box whose typed number is out of range.
    std::optional<Quantity> input;
    // For the division by Iam or Ua0: its box holds no number at all ("",
    // "abc", "-", "."), which reads as 0; false for a typed zero ("0", "-0").
    bool noNumber = false;
    // For the division by Iam or Ua0: its box holds a number other than 0
    // that is too small for a double and so reads as 0 ("1e-400", "-1e-400").
    bool belowRange = false;
    // For a typed number out of range: it is negative ("-1e400").
    bool negative = false;
    // For a result out of range at step 2: the difference Ua0 - Uamin, which
    // Pout, Raa and Xi share, is itself beyond the range ("1e308", "-1e308").
    bool difference = false;
};

// What one Calculate gives: the captions of Label5 (Raa), Label7 (Pout) and
// Label11 (Pa) that it reached, in that order, and its failure if it stopped.
// A caption left empty (nullopt) was not reached.
struct StageResult {
    std::optional<std::string> raa;
    std::optional<std::string> pout;
    std::optional<std::string> pa;
    std::optional<StageFailure> failure;
};

// One Calculate. `separator` is the user's regional decimal separator: the
// texts are read with the numeric-prefix conversion, which takes it as a
// decimal point beside "." (runtime/numeric_prefix.h), and the captions are
// written with it.
//   ("300", "400", "60", ".")       -> "4533.3", "43.3", "14.3"
//   ("300", "400", "60", ",")       -> "4533,3", "43,3", "14,3"
//   ("300,5", "400", "60", ",")     -> "4525,8", "43,4", "14,3"
//   ("300,5", "400", "60", ".")     -> as "300": "4533.3", "43.3", "14.3"
//   ("100", "0", "50", ".")         -> "-2000", "-2.1", unset; division by zero at 6 (Ua0)
//   ("0", "400", "60", ".")         -> nothing set; division by zero at step 3 (Iam)
//   ("abc", "400", "60", ".")       -> the same, and noNumber
//   ("1e-400", "400", "60", ".")    -> the same, and belowRange
//   ("-1e400", "400", "60", ".")    -> overflow at step 1 (Iam), negative
//   ("1", "1e308", "-1e308", ".")   -> overflow at step 2, difference
StageResult calculateStage(std::string_view iamText, std::string_view ua0Text, std::string_view uaminText,
                           std::string_view separator);

} // namespace velmora::calc
