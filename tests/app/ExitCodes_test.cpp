// The exit code of the main routine's guarded part: its own result, or the code of what left it.
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/ExitCodes.h"
#include "framework/LogCapture.h"

namespace {

using namespace Vexalo::Orvena::Viza;

TEST(ExitCodes, ExceptionsBecomeTwoOrThreeAndAreLoggedAsAClash)
{
    const struct
    {
        const char* name;
        std::function<int()> body;
        int code;
        const char* description; // logged after "Clash!"; null: no clash
    } cases[] = {
        {"a normal end", [] { return 0; }, 0, nullptr},
        {"another instance", [] { return 4; }, 4, nullptr},
        {"a null main context", [] { return 5; }, 5, nullptr},
        {"a runtime error", []() -> int { throw std::runtime_error("no settings"); }, 2, "no settings"},
        {"no memory", []() -> int { throw std::bad_alloc(); }, 2, "std::bad_alloc"},
        {"an integer", []() -> int { throw 42; }, 3, ""},
        {"a text", []() -> int { throw "text"; }, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameworkTest::LogCapture log;
        EXPECT_EQ(exitCodeOfGuardedRun(c.body), c.code);
        EXPECT_EQ(log.count(QtCriticalMsg, "Clash!"), c.description ? 1 : 0);
        if (c.description && *c.description) {
            EXPECT_TRUE(log.contains(QtCriticalMsg, c.description));
        }
        // Only what an exception ended resets the stored settings.
        EXPECT_EQ(endedByException(c.code), c.description != nullptr);
    }
}

} // namespace
