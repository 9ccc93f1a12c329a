#include "app/ScreenFit.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Viza::fitOnScreen;

struct FitCase
{
    const char* what;
    QRect window;
    QMargins frame;
    QSize minimum;
    QRect expected;
};
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.what;
}

class FitOnScreen : public testing::TestWithParam<FitCase>
{};

// A screen of 1280 x 720 whose top 20 rows a panel takes.
const QRect available(0, 20, 1280, 700);
const QMargins titleBar(1, 30, 1, 1);

TEST_P(FitOnScreen, KeepsTheWholeFrameOnTheScreen)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(fitOnScreen(c.window, c.frame, c.minimum, available), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FitOnScreen,
    testing::Values(
        FitCase{"fits already", {100, 100, 400, 300}, titleBar, {}, {100, 100, 400, 300}},
        FitCase{"the main window of a larger screen", {0, 0, 1440, 840}, titleBar, {720, 480}, {1, 50, 1278, 669}},
        FitCase{"past the right and bottom edges", {1100, 600, 400, 300}, titleBar, {}, {879, 419, 400, 300}},
        FitCase{"no frame yet", {-50, 0, 2000, 300}, {}, {}, {0, 20, 1280, 300}},
        FitCase{"a minimum larger than the screen", {0, 0, 2000, 1000}, titleBar, {1500, 800}, {1, 50, 1280, 700}}),
    [](const testing::TestParamInfo<FitCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(FitOnScreen, AnUnknownScreenChangesNothing)
{
    EXPECT_EQ(fitOnScreen({5, 5, 3000, 3000}, {}, {}, QRect()), QRect(5, 5, 3000, 3000));
}

} // namespace
