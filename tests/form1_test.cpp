// What the window does, without a window: the captions and the message each
// handler gives a front end to show.

#include "ui/form1.h"

#include "calc/stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmora::ui::BoxTexts;
using velmora::ui::Caption;
using velmora::ui::Control;
using velmora::ui::Form1;
using velmora::ui::Response;

TEST(Form1, CalculateGivesTheCaptionsInOrderAndTheMessageOnFailure)
{
    struct Row {
        const char *name;
        BoxTexts boxes;
        const char *separator;
        std::vector<Caption> captions;
        const char *message; // a part of it; nullptr: none
        const char *announcement;
    };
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
        {"empty boxes read as 0: Iam divides Raa", {"", "", ""}, ".", {}, "«Iam (mA)»", ""},
        {"Ua0 = 0 after Raa and Pout are shown: the message is what is read",
         {"100", "0", "50"},
         ".",
         {{Control::Label5, "-2000"}, {Control::Label7, "-2.1"}},
         "«Ua0 (V)»",
         ""},
        {"a typed number out of range names its box", {"300", "400", "1e999"}, ".", {}, "«Uamin (V)»", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Response response = Form1(row.separator).Command1_Click(row.boxes);
        EXPECT_EQ(response.captions, row.captions);
        if (row.message == nullptr) {
            EXPECT_TRUE(response.message.empty()) << response.message;
        } else {
            EXPECT_NE(response.message.find(row.message), std::string::npos) << response.message;
        }
        EXPECT_EQ(response.announcement, row.announcement);
        EXPECT_FALSE(response.end);
    }
}

TEST(Form1, AnnouncementNamesEachCaptionSet)
{
    using velmora::ui::announcementOf;
    EXPECT_EQ(announcementOf({}, "."), "");
    EXPECT_EQ(announcementOf({{Control::Label11, "0.3"}}, ","), "Pa (W) 0.3.");
    EXPECT_EQ(announcementOf({{Control::Label5, "-2000"}, {Control::Label7, "-2,1"}}, ","),
              "Raa (Ohm) -2000; Pout (W) -2,1.");
}

TEST(Form1, MessagesNameTheBoxByItsCaption)
{
    using velmora::calc::Quantity;
    using velmora::calc::StageFailure;
    using velmora::runtime::Failure;
    struct Row {
        StageFailure failure;
        const char *names;
    };
    const Row rows[] = {
        {{Failure::divisionByZero, 3, Quantity::Iam}, "«Iam (mA)»"},
        {{Failure::divisionByZero, 6, Quantity::Ua0}, "«Ua0 (V)»"},
        {{Failure::overflow, 1, Quantity::Uamin}, "«Uamin (V)»"},
        {{Failure::overflow, 4, std::nullopt}, "Проверьте введённые числа"},
    };
    for (const Row &row : rows) {
        EXPECT_NE(velmora::ui::failureMessage(row.failure).find(row.names), std::string::npos) << row.names;
    }
}

TEST(Form1, OnlyTheNumberRunReachesTheCore)
{
    using velmora::ui::numberRun;
    EXPECT_EQ(numberRun(std::u16string_view(u" -1.5e3 V")), " -1.5e3 ");
    EXPECT_EQ(numberRun(std::u16string_view(u"300xxxx")), "300");
    EXPECT_EQ(numberRun(std::u16string_view(u"x300")), "");
    // A letter beyond Latin-1 whose low byte is a digit ends the run.
    EXPECT_EQ(numberRun(std::u16string_view(u"3\u0131")), "3");
    EXPECT_EQ(numberRun(std::wstring_view(L"12,5")), "12");
}

} // namespace
