/*
 * Feeds typed texts for Iam, Ua0 and Uamin, with a decimal separator, to calculateStage and
 * compares the captions it gives for Raa, Pout and Pa, or the failure that stopped it. Good inputs
 * sit in one parameterised table, run under a point and again under a comma; texts whose reading
 * depends on the separator have a table of their own. The failure table pins the order of the
 * steps: captions finished before the failing step stay set, later ones stay empty.
 */
#include "calc/stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

namespace {

using velmora::calc::calculateStage;
using velmora::calc::Quantity;
using velmora::runtime::Failure;

using Caption = std::optional<std::string>;

// A row that must succeed. The inputs are texts as typed, not numbers, so that units, blanks and
// an empty field can be rows too.
struct StageCase {
    const char *name;
    const char *iam;
    const char *ua0;
    const char *uamin;
    Caption raa;
    Caption pout;
    Caption pa;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const StageCase &row, std::ostream *out)
{
    *out << row.name;
}

// Both TEST_P bodies below run for every row of the table, so a new row must hold under a point
// and, unless an input has a comma, under a comma as well.
class Stage : public ::testing::TestWithParam<StageCase> {};

TEST_P(Stage, ShowsTheThreeResults)
{
    const auto &c = GetParam();
    const auto result = calculateStage(c.iam, c.ua0, c.uamin, ".");
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_EQ(result.raa, c.raa);
    EXPECT_EQ(result.pout, c.pout);
    EXPECT_EQ(result.pa, c.pa);
}

// Raa follows 4000 * (Ua0 - Uamin) / Iam: 4000 * 340 / 300 shows 4533.3. Pout follows 0.425 * Iam
// * (Ua0 - Uamin) / 1000, cut to hundredths, and a last digit of 5 then goes down: 0.425 * 120 *
// 309 / 1000 = 15.759 becomes 15.75 and shows 15.7. A caption has no trailing ".0". The row names
// become test names, so they must be unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Table, Stage,
    ::testing::Values(
        StageCase{"typical_stage_pout_digit_5_goes_down", "300", "400", "60", "4533.3", "43.3", "14.3"},
        StageCase{"xi_below_threshold_pa_goes_up", "200", "300", "120", "3600", "15.3", "10.1"},
        StageCase{"pout_exactly_4_25_goes_down", "100", "100", "0", "4000", "4.2", "1"},
        StageCase{"thousandths_dropped", "120", "309", "0", "10300", "15.7", "3.7"},
        StageCase{"pout_up_pa_down", "100", "312", "0", "12480", "13.3", "3.1"},
        StageCase{"pout_double_just_below_20_06", "80", "590", "0", "29500", "20", "4.8"},
        StageCase{"xi_exactly_threshold_not_greater", "100", "1000", "363", "25480", "27.1", "15.9"},
        StageCase{"xi_just_above_threshold", "100", "1000", "362", "25520", "27.1", "15.8"},
        StageCase{"uamin_above_ua0", "100", "200", "250", "-2000", "-2.1", "7.6"},
        StageCase{"raa_tenths_lost_to_single", "3", "1000", "0", "1333333", "1.3", "0.3"},
        StageCase{"texts_with_units_and_blanks", " 300 mA", "\t400V", "60,5", "4533.3", "43.3", "14.3"},
        StageCase{"empty_uamin_reads_zero", "100", "100", "", "4000", "4.2", "1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StageSeparator, CaptionsUseTheGivenSeparator)
{
    const auto result = calculateStage("300", "400", "60", ",");
    // An unset caption is unequal to any text, so these lines also fail if the calculation stopped
    // early.
    EXPECT_EQ(result.raa, "4533,3");
    EXPECT_EQ(result.pout, "43,3");
    EXPECT_EQ(result.pa, "14,3");
}

// The table under a comma separator: the same results, each with a comma,
// for every row whose texts have no comma.
TEST_P(Stage, ShowsTheSameResultsUnderACommaSeparator)
{
    const auto &c = GetParam();
    // Under a comma "60,5" is 60.5 rather than 60, which would move Raa from 4533.3 to about
    // 4526.7, so that row can't share its expected captions.
    if (std::string(c.iam).find(',') != std::string::npos ||
        std::string(c.ua0).find(',') != std::string::npos ||
        std::string(c.uamin).find(',') != std::string::npos) {
        return; // read otherwise on purpose: see the comma table
    }
    // Takes the caption by value, as the row is const and shared by both tests; an unset caption
    // stays unset.
    const auto withComma = [](Caption caption) {
        if (caption) {
            std::replace(caption->begin(), caption->end(), '.', ',');
        }
        return caption;
    };
    const auto result = calculateStage(c.iam, c.ua0, c.uamin, ",");
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_EQ(result.raa, withComma(c.raa));
    EXPECT_EQ(result.pout, withComma(c.pout));
    EXPECT_EQ(result.pa, withComma(c.pa));
}

TEST(StageSeparator, TypedCommasAreReadWhereTheRegionHasThem)
{
    struct Row {
        const char *name;
        const char *iam, *ua0, *uamin, *separator;
        Caption raa, pout, pa;
    };
    // Raa shows which number was read: with Ua0 400 and Uamin 60, an Iam of 12.5 gives 4000 * 340
    // / 12.5 = 108800, and 12 gives 113333.3. The last row types a shown Raa back in as Iam: 4000
    // * 340 / 4533.3 is 300 again, which holds only if the comma is read as the decimal sign.
    const Row rows[] = {
        {"12,5 under a comma is 12.5", "12,5", "400", "60", ",", "108800", "1,8", "0,6"},
        {"12.5 under a comma is 12.5 too", "12.5", "400", "60", ",", "108800", "1,8", "0,6"},
        {"12,5 under a point is 12", "12,5", "400", "60", ".", "113333.3", "1.7", "0.6"},
        {"12 for comparison", "12", "400", "60", ",", "113333,3", "1,7", "0,6"},
        {"all three with commas", "300,5", "400,7", "60,1", ",", "4533,8", "43,5", "14,3"},
        {"all three with commas under a point read as whole numbers", "300,5", "400,7", "60,1", ".", "4533.3",
         "43.3", "14.3"},
        {"a comma and a point mixed", "300,5", "400.7", "60,1", ",", "4533,8", "43,5", "14,3"},
        {"0,5 in Iam is no zero under a comma", "0,5", "400", "60", ",", "2720000", "0,1", "0"},
        {"a caption shown with the comma, typed back", "4533,3", "400", "60", ",", "300", "655,1", "215,7"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = calculateStage(row.iam, row.ua0, row.uamin, row.separator);
        EXPECT_FALSE(result.failure.has_value());
        EXPECT_EQ(result.raa, row.raa);
        EXPECT_EQ(result.pout, row.pout);
        EXPECT_EQ(result.pa, row.pa);
    }
}

// A row that must fail. There is no field for Pa, because it is the last caption and stays unset
// in every failure.
struct FailureCase {
    const char *name;
    const char *iam;
    const char *ua0;
    const char *uamin;
    // Written as {} where the calculation stops before setting the caption, which is not the same
    // as an empty text.
    Caption raa;
    Caption pout;
    Failure kind;
    int step;
    // The typed quantity to blame, or nullopt when the inputs were in range and a computed value
    // overflowed.
    std::optional<Quantity> input;
    // Tells a field without a number from a typed zero: both read as 0 and fail alike, but only
    // the first sets this. A row that names a separator has to spell this out too, as the fields
    // are filled in order.
    bool noNumber = false;
    const char *separator = ".";
};

TEST(StageFailures, LeaveTheCaptionsAlreadySet)
{
    // The rows fix what each step does: 1 reads the inputs, 2 and 3 compute Pout and Raa, 4 and 5
    // round Raa and then Pout into captions, 6 divides by Ua0, 9 and 10 compute and round Pa. So a
    // zero Iam shows nothing, while a zero Ua0 leaves two captions. Rounding can overflow on a
    // value that still fits a single: Iam 1e-34 with Ua0 1 makes Raa about 4e37, below the limit
    // of about 3.4e38, yet step 4 fails.
    const FailureCase cases[] = {
        {"Iam zero fails step 3 before anything is shown",
         "0",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam},
        {"empty Iam is zero, and no number",
         "",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam,
         true},
        {"non-numeric Iam is zero, and no number",
         "abc",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam,
         true},
        {"a sign alone in Iam is no number",
         "-",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam,
         true},
        {"a point alone in Iam is no number",
         ".",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam,
         true},
        {"a comma alone in Iam is no number under a comma",
         ",",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam,
         true,
         ","},
        {"0,0 in Iam is a typed zero under a comma",
         "0,0",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam,
         false,
         ","},
        {"0,5 in Iam is a typed zero under a point",
         "0,5",
         "400",
         "60",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam},
        {"all empty: Iam is blamed, and holds no number",
         "",
         "",
         "",
         {},
         {},
         Failure::divisionByZero,
         3,
         Quantity::Iam,
         true},
        {"Ua0 zero fails step 6 after two captions", "100", "0", "50", "-2000", "-2.1",
         Failure::divisionByZero, 6, Quantity::Ua0},
        {"120, 0, 50 shows Raa and Pout only", "120", "0", "50", "-1666.7", "-2.6", Failure::divisionByZero,
         6, Quantity::Ua0},
        {"Ua0 minus zero is zero too", "100", "-0", "50", "-2000", "-2.1", Failure::divisionByZero, 6,
         Quantity::Ua0},
        {"empty Ua0 after two captions, no number", "100", "", "50", "-2000", "-2.1", Failure::divisionByZero,
         6, Quantity::Ua0, true},
        {"letters in Ua0, no number", "100", "V", "50", "-2000", "-2.1", Failure::divisionByZero, 6,
         Quantity::Ua0, true},
        {"typed Iam out of range", "1e400", "400", "60", {}, {}, Failure::overflow, 1, Quantity::Iam},
        {"typed Ua0 out of range", "300", "-1e400", "60", {}, {}, Failure::overflow, 1, Quantity::Ua0},
        {"typed Uamin out of range", "300", "400", "1e309", {}, {}, Failure::overflow, 1, Quantity::Uamin},
        {"Pout beyond the double range", "1e300", "1e300", "0", {}, {}, Failure::overflow, 2, std::nullopt},
        {"Raa beyond the double range", "1e-300", "1e300", "0", {}, {}, Failure::overflow, 3, std::nullopt},
        {"Raa beyond the single range in rounding",
         "1e-34",
         "1",
         "0",
         {},
         {},
         Failure::overflow,
         4,
         std::nullopt},
        {"Pout beyond the single range in rounding",
         "1e20",
         "1e20",
         "0",
         "4000",
         {},
         Failure::overflow,
         5,
         std::nullopt},
        {"Pa beyond the double range", "1e200", "1e200", "1e200", "0", "0", Failure::overflow, 9,
         std::nullopt},
        {"Pa beyond the single range in rounding", "1e20", "1e21", "1e21", "0", "0", Failure::overflow, 10,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = calculateStage(c.iam, c.ua0, c.uamin, c.separator);
        // Has to be an ASSERT, since the lines below dereference the failure; it ends the whole
        // test, so the rows after a failing one don't run.
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->kind, c.kind);
        EXPECT_EQ(result.failure->step, c.step);
        EXPECT_EQ(result.failure->input, c.input);
        EXPECT_EQ(result.failure->noNumber, c.noNumber);
        EXPECT_EQ(result.raa, c.raa);
        EXPECT_EQ(result.pout, c.pout);
        EXPECT_FALSE(result.pa.has_value());
    }
}

} // namespace
