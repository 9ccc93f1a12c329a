#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "framework/vizasettings/VizaSettings.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using namespace std::chrono_literals;

template <typename F>
std::string runtimeError(F&& call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

class PropertiesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.resetDocument();
        QObject::connect(&settings, &VizaSettings::edited, [this](bool e) { log << (e ? "edited" : "saved"); });
    }
    VizaSettings settings;
    QStringList log;
};

TEST_F(PropertiesTest, RecordsAreAddedOnceAndRemovedByKey)
{
    QObject::connect(&settings, &VizaSettings::motionPropertyAdded, [this](const QString& k) { log << "added " + k; });
    settings.addMotionProperty("Idle");
    EXPECT_EQ(log, (QStringList{"added Idle", "edited"})) << "the signal comes first";
    EXPECT_EQ(runtimeError([&] { settings.addMotionProperty("Idle"); }), "Failed to add motion-property! Already exists!");
    EXPECT_EQ(log.size(), 2);
    settings.addMotionProperty("idle");
    EXPECT_TRUE(settings.hasMotionProperty("idle")) << "keys are case-sensitive";
    settings.removeMotionProperty("Idle");
    EXPECT_FALSE(settings.hasMotionProperty("Idle"));
    EXPECT_EQ(runtimeError([&] { settings.removeMotionProperty("Idle"); }),
              "Failed to remove motion-property! Not exists!");

    settings.addExpressionProperty("Clear");
    EXPECT_TRUE(settings.expressionHotkeyBackground("Clear"));
    EXPECT_TRUE(settings.expressionHotkeyToggle("Clear"));
    EXPECT_FALSE(settings.expressionFadeIn("Clear"));
    EXPECT_FALSE(settings.expressionIsExclusiveGroup("Clear"));
    EXPECT_EQ(runtimeError([&] { settings.addExpressionProperty("Clear"); }),
              "Failed to add expression-property! Already exists!");
    settings.removeExpressionProperty("Clear");
    EXPECT_EQ(runtimeError([&] { settings.removeExpressionProperty("Clear"); }),
              "Failed to remove expression-property! Not exists!");
}

TEST_F(PropertiesTest, MissingRecordsThrowOrFallBack)
{
    EXPECT_EQ(settings.motionEvent("Missing"), "");
    EXPECT_FALSE(settings.motionOverridingPhysics("Missing"));
    EXPECT_FALSE(settings.motionFadeOut("Missing"));
    EXPECT_FALSE(settings.expressionIsExclusiveGroup("Missing"));
    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { settings.motionName("M"); }, "Failed to get motion name! Not exists!"},
        {[&] { settings.motionHotkey("M"); }, "Failed to get motion hotkey! Not exists!"},
        {[&] { settings.motionHotkeyBackground("M"); }, "Failed to get motion hotkey background! Not exists!"},
        {[&] { settings.motionHotkeyToggle("M"); }, "Failed to get motion hotkey toggle! Not exists!"},
        {[&] { settings.expressionName("E"); }, "Failed to get expression name! Not exists!"},
        {[&] { settings.expressionHotkey("E"); }, "Failed to get expression hotkey! Not exists!"},
        {[&] { settings.expressionHotkeyBackground("E"); }, "Failed to get expression hotkey background! Not exists!"},
        {[&] { settings.expressionHotkeyToggle("E"); }, "Failed to get expression hotkey toggle! Not exists!"},
        {[&] { settings.setMotionName("M", "x"); }, "Failed to set motion name! Not exists!"},
        {[&] { settings.setMotionHotkey("M", {}); }, "Failed to set motion hotkey! Not exists!"},
        {[&] { settings.setMotionHotkeyBackground("M", false); }, "Failed to set motion hotkey background! Not exists!"},
        {[&] { settings.setMotionHotkeyToggle("M", false); }, "Failed to set motion hotkey toggle! Not exists!"},
        {[&] { settings.setMotionFadeIn("M", 1ms); }, "Failed to set motion fade-in! Not exists!"},
        {[&] { settings.setMotionFadeOut("M", 1ms); }, "Failed to set motion fade-out! Not exists!"},
        {[&] { settings.setMotionEvent("M", "Idle"); }, "Failed to set motion event! Not exists!"},
        {[&] { settings.setMotionOverridingPhysics("M", true); }, "Failed to set motion overriding physics! Not exists!"},
        {[&] { settings.setExpressionName("E", "x"); }, "Failed to set expression name! Not exists!"},
        {[&] { settings.setExpressionHotkey("E", {}); }, "Failed to set expression hotkey! Not exists!"},
        {[&] { settings.setExpressionHotkeyBackground("E", false); }, "Failed to set expression hotkey background! Not exists!"},
        {[&] { settings.setExpressionHotkeyToggle("E", false); }, "Failed to set expression hotkey toggle! Not exists!"},
        {[&] { settings.setExpressionFadeIn("E", 1ms); }, "Failed to set expression fade-in! Not exists!"},
        {[&] { settings.setExpressionFadeOut("E", 1ms); }, "Failed to set expression fade-out! Not exists!"},
        {[&] { settings.setExpressionIsExclusiveGroup("E", true); }, "Failed to set expression isExclusiveGroup! Not exists!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runtimeError(c.call), c.message);
    EXPECT_TRUE(log.isEmpty()) << "failures change nothing";
    EXPECT_EQ(*settings.document(), VizaSettingsDocument());
}

TEST_F(PropertiesTest, SettersStoreRealChangesWithTheirOrderOfSignals)
{
    settings.addMotionProperty("M");
    settings.addExpressionProperty("E");
    settings.clearEdited();
    log.clear();
    QObject::connect(&settings, &VizaSettings::motionNameChanged, [this](const QString&, const QString& n) { log << "motion " + n; });
    QObject::connect(&settings, &VizaSettings::expressionNameChanged, [this](const QString&, const QString& n) { log << "expression " + n; });
    settings.setMotionName("M", "Wave");
    settings.clearEdited();
    settings.setExpressionName("E", "Smile");
    settings.setExpressionName("E", "Smile");
    settings.setExpressionName("E", "Grin");
    EXPECT_EQ(log, (QStringList{"motion Wave", "edited", "saved", "edited", "expression Smile", "expression Grin"}));
    EXPECT_EQ(settings.motionName("M"), "Wave");

    QList<std::chrono::milliseconds> fades;
    QObject::connect(&settings, &VizaSettings::motionFadeInChanged,
                     [&](const QString&, std::chrono::milliseconds f) { fades << f; });
    settings.setMotionFadeIn("M", 0ms);
    settings.setMotionFadeIn("M", 0ms);
    settings.setMotionFadeIn("M", 300ms);
    EXPECT_EQ(fades, (QList<std::chrono::milliseconds>{0ms, 300ms}));
    EXPECT_EQ(settings.motionFadeIn("M"), 300ms);

    QList<QKeyCombination> hotkeys;
    QObject::connect(&settings, &VizaSettings::expressionHotkeyChanged,
                     [&](const QString&, QKeyCombination k) { hotkeys << k; });
    const QKeyCombination ctrlK(Qt::ControlModifier, Qt::Key_K);
    settings.setExpressionHotkey("E", ctrlK);
    settings.setExpressionHotkey("E", ctrlK);
    EXPECT_EQ(hotkeys, QList<QKeyCombination>{ctrlK});
    EXPECT_EQ(settings.expressionHotkey("E"), ctrlK);
    EXPECT_EQ(settings.document()->expressions[0].hotkey.shortcut, "Ctrl+K");

    settings.setMotionEvent("M", "Loop");
    settings.setMotionOverridingPhysics("M", true);
    settings.setMotionHotkeyToggle("M", false);
    settings.setExpressionIsExclusiveGroup("E", true);
    settings.setExpressionFadeOut("E", 50ms);
    EXPECT_EQ(settings.motionEvent("M"), "Loop");
    EXPECT_TRUE(settings.motionOverridingPhysics("M"));
    EXPECT_FALSE(settings.motionHotkeyToggle("M"));
    EXPECT_TRUE(settings.expressionIsExclusiveGroup("E"));
    EXPECT_EQ(settings.expressionFadeOut("E"), 50ms);
}

TEST(VizaSettingsWithoutDocument, NamesAreEmpty)
{
    const VizaSettings settings;
    EXPECT_EQ(settings.motionName("M"), "");
    EXPECT_EQ(settings.expressionName("E"), "");
    EXPECT_FALSE(settings.hasMotionProperty("M"));
}

} // namespace
