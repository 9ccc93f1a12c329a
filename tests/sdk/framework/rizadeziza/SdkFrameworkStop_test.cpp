// The program's framework stop releases every installed motion-sync engine first.
#include <gtest/gtest.h>

#include "RizadeZizaFixture.h"
#include "framework/SdkFramework.h"

namespace FrameworkTest {
namespace {

TEST(SdkFrameworkStopTest, StoppingReleasesAndUnloadsTheEngines)
{
    stopFramework();
    MorvexFrameworkOption option{captureLog, MorvexLogLevel_Warning, nullptr, nullptr};
    ASSERT_TRUE(Vexalo::Orvena::Framework::startSdkFramework(nullptr, &option));
    ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(FAKE_ENGINE_ROOT));
    ASSERT_NE(MorvexRizadeZizaEngineController::InstallEngine(enginePath("complete").c_str()), nullptr);
    ASSERT_TRUE(isLoaded("complete"));

    Vexalo::Orvena::Framework::stopSdkFramework();
    EXPECT_FALSE(isLoaded("complete"));
    EXPECT_FALSE(MorvexFramework::HasStartedUp());
    EXPECT_EQ(MorvexRizadeZizaEngineController::FindEngine(EngineType_CriAnalyzer), nullptr);
    MorvexRizadeZizaEngineLib::SetProgramFolder(nullptr);
    stopFramework();
}

} // namespace
} // namespace FrameworkTest
