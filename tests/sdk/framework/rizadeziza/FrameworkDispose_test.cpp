// The program's framework disposal releases every installed motion-sync engine first.
#include <gtest/gtest.h>

#include "RizadeZizaFixture.h"
#include "framework/FrameworkStartup.h"

namespace FrameworkTest {
namespace {

TEST(FrameworkDisposeTest, StoppingReleasesAndUnloadsTheEngines)
{
    stopFramework();
    MorvexFrameworkOption option{captureLog, MorvexLogLevel_Warning, nullptr, nullptr};
    ASSERT_TRUE(Vexalo::Orvena::Framework::startFramework(nullptr, option));
    ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(FAKE_ENGINE_ROOT));
    ASSERT_NE(MorvexRizadeZizaEngineController::InstallEngine(enginePath("complete").c_str()), nullptr);
    ASSERT_TRUE(isLoaded("complete"));

    Vexalo::Orvena::Framework::disposeFramework();
    EXPECT_FALSE(isLoaded("complete"));
    EXPECT_FALSE(MorvexFramework::HasStartedUp());
    EXPECT_EQ(MorvexRizadeZizaEngineController::FindEngine(EngineType_CriAnalyzer), nullptr);
    MorvexRizadeZizaEngineLib::SetProgramFolder(nullptr);
    stopFramework();
}

} // namespace
} // namespace FrameworkTest
