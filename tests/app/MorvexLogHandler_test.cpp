#include "app/logging/MorvexLogHandler.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "framework/MorvexErrorCapture.h"

namespace {

using Vexalo::Orvena::Framework::MorvexErrorCapture;
using Vexalo::Orvena::Viza::morvexLogHandler;

struct Case
{
    const char* message;
    QtMsgType type;
    const char* text;
};

// The morvex category passes info and above, so debug-level messages do not arrive.
TEST(MorvexLogHandler, EachLevelBecomesAMessageOfTheMorvexCategory)
{
    const Case cases[] = {
        {"[MVX][W]The key is already append.\n", QtWarningMsg, "The key is already append."},
        {"[MVX] [E]mvxUpdateModel: \"model\" is invalid.\n", QtCriticalMsg, "mvxUpdateModel: \"model\" is invalid."},
        {"[MVX][E]Inconsistent MOC3.\n", QtCriticalMsg, "Inconsistent MOC3."},
        {"[MVX][W]", QtWarningMsg, ""},
        // Cut short right after the level tag.
        {"[MVX][E]", QtCriticalMsg, ""},
    };
    for (const Case& c : cases) {
        FrameworkTest::LogCapture log;
        morvexLogHandler(c.message);
        ASSERT_EQ(log.all().size(), 1u) << c.message;
        EXPECT_EQ(log.all()[0].type, c.type) << c.message;
        EXPECT_EQ(log.all()[0].category, "orvena.morvex");
        EXPECT_EQ(log.all()[0].text, c.text) << c.message;
    }
    for (const char* quiet : {"[MVX][I]done\n", "[MVX][D]detail\n", "[MVX][V]verbose\n"}) {
        FrameworkTest::LogCapture log;
        morvexLogHandler(quiet);
        EXPECT_TRUE(log.all().empty()) << quiet;
    }
}

TEST(MorvexLogHandler, UnknownLevelsAndUntaggedTextsAreCritical)
{
    const Case cases[] = {
        {"[MVX][X]odd\n", QtCriticalMsg, "odd"},
        {"no tags at all\n", QtCriticalMsg, "no tags at all"},
        {"[MVX][]empty level\n", QtCriticalMsg, "empty level"},
        {"", QtCriticalMsg, ""},
        {"[MVX]", QtCriticalMsg, "[MVX]"},
        // Cut short: a closing bracket at the very end, or where the level tag should begin.
        {"]", QtCriticalMsg, "]"},
        {"[MVX]]", QtCriticalMsg, "[MVX]]"},
        {"[MVX] ]\n", QtCriticalMsg, ""},
    };
    for (const Case& c : cases) {
        FrameworkTest::LogCapture log;
        morvexLogHandler(c.message);
        ASSERT_EQ(log.all().size(), 2u) << c.message;
        EXPECT_EQ(log.all()[0].category, "orvena.morvex");
        EXPECT_EQ(log.all()[0].text, c.text) << c.message;
        EXPECT_EQ(log.all()[1].type, QtCriticalMsg);
        EXPECT_EQ(log.all()[1].category, "default");
        EXPECT_EQ(log.all()[1].text, "Unknown Morvex Message");
    }
    FrameworkTest::LogCapture log;
    morvexLogHandler(nullptr);
    EXPECT_EQ(log.all().size(), 2u);
}

TEST(MorvexLogHandler, OnlyErrorsOfTheCapturingThreadAreCollected)
{
    FrameworkTest::LogCapture log;
    morvexLogHandler("[MVX][E]before\n");
    std::vector<std::string> otherThread;
    {
        MorvexErrorCapture capture;
        morvexLogHandler("[MVX][E]first\n");
        morvexLogHandler("[MVX][W]a warning\n");
        morvexLogHandler("[MVX] [E]mvxGetMocVersion: bad\n");
        std::thread([&] {
            morvexLogHandler("[MVX][E]elsewhere\n");
            MorvexErrorCapture own;
            morvexLogHandler("[MVX][E]own\n");
            otherThread = own.messages();
        }).join();
        {
            MorvexErrorCapture nested;
            morvexLogHandler("[MVX][E]inner\n");
            EXPECT_EQ(nested.messages(), std::vector<std::string>{"inner"});
        }
        EXPECT_EQ(capture.messages(), (std::vector<std::string>{"first", "mvxGetMocVersion: bad"}));
    }
    EXPECT_EQ(otherThread, std::vector<std::string>{"own"});
    EXPECT_FALSE(MorvexErrorCapture::isOn());
}

} // namespace
