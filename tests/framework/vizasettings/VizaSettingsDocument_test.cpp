#include "framework/vizasettings/VizaSettingsDocument.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::Framework;

// The exception text of a call that must throw T.
template <typename T, typename F>
std::string thrown(F&& call)
{
    try {
        call();
    } catch (const T& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TrackingConnection tracking(const QString& source, const QString& control)
{
    TrackingConnection c;
    c.sourceId = source;
    c.controlId = control;
    return c;
}

AutomationConnection automation(const QString& control)
{
    AutomationConnection c;
    c.controlId = control;
    return c;
}

TEST(VizaSettingsDocument, DefaultsOfTheDocumentAndItsRecords)
{
    const VizaSettingsDocument document;
    EXPECT_TRUE(document.rizadeZizaEnabled);
    EXPECT_EQ(document.physicsWeight.whole, 1.0f);
    EXPECT_EQ(document.item.fps, 30);
    EXPECT_EQ(document.item.moveWeight, 1.0f);
    EXPECT_EQ(document.item.breathCycle, 3235);
    EXPECT_EQ(document.item.physicsWeight, 1.0f);
    EXPECT_FALSE(document.parameterSettings);
    EXPECT_TRUE(document.model.isEmpty());
    EXPECT_TRUE(document.isValid());

    const TrackingConnection t;
    EXPECT_EQ(t.scale, 1.0f);
    EXPECT_EQ(t.weight, 1.0f);
    EXPECT_EQ(t.curve, Curve());
    const AutomationConnection a;
    EXPECT_EQ(a.max, 1.0f);
    EXPECT_EQ(a.cycle, 3235);
    EXPECT_TRUE(a.wave);
    const MotionProperty m;
    EXPECT_TRUE(m.hotkey.backgroundEnabled);
    EXPECT_TRUE(m.hotkey.shortcutToggle);
}

TEST(VizaSettingsDocument, EmptinessTests)
{
    PhysicsWeight weight;
    weight.values = {1.0f, 1.0f};
    EXPECT_TRUE(weight.isDefault());
    weight.values = {1.0f, 0.5f};
    EXPECT_FALSE(weight.isDefault());
    weight = {0.9f, {}};
    EXPECT_FALSE(weight.isDefault());
    weight = {1.0f, {float(qQNaN())}};
    EXPECT_FALSE(weight.isDefault());

    ParameterSettings settings;
    EXPECT_TRUE(settings.isEmpty());
    settings.timeConnections.append({"ParamA", TimeConnection::Mode::Time12h});
    EXPECT_FALSE(settings.isEmpty());

    ItemProperty item;
    item.names = QMap<QString, QString>{{"en", "Cat"}};
    item.fps = 24;
    EXPECT_TRUE(item.isEmpty()) << "maps and numbers do not count";
    item.icon = "icon.png";
    EXPECT_FALSE(item.isEmpty());
}

TEST(VizaSettingsDocument, TimeModeText)
{
    EXPECT_EQ(TimeConnection::modeToText(TimeConnection::Mode::Time24h), "24h");
    EXPECT_EQ(TimeConnection::modeToText(TimeConnection::Mode::Time12h), "12h");
    EXPECT_EQ(TimeConnection::modeFromText("24h"), TimeConnection::Mode::Time24h);
    EXPECT_EQ(TimeConnection::modeFromText("12h"), TimeConnection::Mode::Time12h);
    EXPECT_FALSE(TimeConnection::modeFromText("24H"));
    EXPECT_FALSE(TimeConnection::modeFromText(""));
}

TEST(ParameterSettings, KindsAreIndependentAndControlIdsUniqueWithinOne)
{
    ParameterSettings settings;
    settings.add(automation("ParamAngleX"));
    settings.add(tracking("Yaw", "ParamAngleX"));
    ASSERT_EQ(settings.trackingConnections.size(), 1);
    EXPECT_EQ(settings.automationConnections.size(), 1);
    EXPECT_EQ(thrown<std::runtime_error>([&] { settings.add(tracking("Pitch", "ParamAngleX")); }),
              "Failed to add connection! Already exist!!");
    EXPECT_EQ(settings.trackingConnections.first().sourceId, "Yaw");
    settings.add(tracking("Yaw", "paramanglex"));
    EXPECT_EQ(settings.trackingConnections.size(), 2) << "case matters";
    settings.add(TimeConnection{"ParamT", {}});
    EXPECT_EQ(thrown<std::runtime_error>([&] { settings.add(TimeConnection{"ParamT", TimeConnection::Mode::Time12h}); }),
              "Failed to add connection! Already exist!!");
    EXPECT_EQ(thrown<std::runtime_error>([&] {
                  ParameterSettingsItem broken = TimeConnection{};
                  struct Throws
                  {
                      operator TrackingConnection() const { throw 1; }
                  };
                  try {
                      broken.emplace<TrackingConnection>(Throws{});
                  } catch (int) {
                  }
                  settings.add(broken);
              }),
              "Failed to add connection! Invalid type!!");
}

TEST(ParameterSettings, RemoveTakesTrackingThenAutomationThenTime)
{
    ParameterSettings settings;
    settings.add(tracking("Yaw", "ParamBreath"));
    settings.add(automation("ParamBreath"));
    settings.remove("ParamBreath");
    EXPECT_TRUE(settings.trackingConnections.isEmpty());
    EXPECT_EQ(settings.automationConnections.size(), 1);
    settings.remove("ParamBreath");
    EXPECT_TRUE(settings.isEmpty());
    EXPECT_EQ(thrown<std::runtime_error>([&] { settings.remove("ParamBreath"); }),
              "Failed to remove parameter settings item!");

    settings.add(tracking("A", "One"));
    settings.add(tracking("B", "Two"));
    settings.add(tracking("C", "Three"));
    settings.remove("Two");
    ASSERT_EQ(settings.trackingConnections.size(), 2);
    EXPECT_EQ(settings.trackingConnections[0].controlId, "One");
    EXPECT_EQ(settings.trackingConnections[1].controlId, "Three");
}

TEST(ParameterSettings, SetReplacesEveryMemberOrFails)
{
    ParameterSettings settings;
    settings.add(tracking("Yaw", "ParamAngleX"));
    TrackingConnection replacement = tracking("Roll", "ParamAngleX");
    replacement.curve.addPoint({0.5f, 0.1f});
    replacement.scale = 2;
    settings.setTrackingConnection(replacement);
    EXPECT_EQ(*settings.findTrackingConnection("ParamAngleX"), replacement);
    EXPECT_EQ(thrown<std::runtime_error>([&] { settings.setTrackingConnection(tracking("Yaw", "Missing")); }),
              "Failed to set parameter settings! Not found!!");
    EXPECT_EQ(thrown<std::runtime_error>([&] { settings.setAutomationConnection(automation("ParamAngleX")); }),
              "Failed to set parameter settings!");
    EXPECT_EQ(settings.findAutomationConnection("ParamAngleX"), nullptr);
    EXPECT_EQ(settings.findTimeConnection("ParamAngleX"), nullptr);
}

TEST(ParameterSettings, DefaultAutomationConnection)
{
    struct Case
    {
        float minimum, maximum, expectedMin, expectedMax;
    };
    for (const Case c : {Case{0, 1, 0, 1}, Case{0, 10, -1, 1}, Case{-3, 5, -3, 5}}) {
        const AutomationConnection a = defaultAutomationConnection("ParamBreath", c.minimum, c.maximum);
        EXPECT_EQ(a.controlId, "ParamBreath");
        EXPECT_EQ(a.min, c.expectedMin) << c.maximum;
        EXPECT_EQ(a.max, c.expectedMax) << c.maximum;
        EXPECT_EQ(a.offset, 0.5f);
        EXPECT_EQ(a.peak, 0.5f);
        EXPECT_EQ(a.cycle, 3235);
        EXPECT_TRUE(a.wave);
    }
}

TEST(VizaSettingsDocument, ValidityRules)
{
    const auto withSettings = [](auto change) {
        VizaSettingsDocument document;
        document.parameterSettings.emplace();
        change(*document.parameterSettings);
        return document.isValid();
    };
    EXPECT_TRUE(withSettings([](ParameterSettings& s) { s.add(tracking("Yaw", "A")), s.add(automation("A")); }));
    EXPECT_FALSE(withSettings([](ParameterSettings& s) {
        TrackingConnection t = tracking("Yaw", "A");
        t.curve.keyframes.removeLast();
        s.add(t);
    })) << "one point";
    EXPECT_FALSE(withSettings([](ParameterSettings& s) { s.add(automation("")); }));
    EXPECT_FALSE(withSettings([](ParameterSettings& s) {
        AutomationConnection a = automation("A");
        a.cycle = 0;
        s.add(a);
    }));
    EXPECT_FALSE(withSettings([](ParameterSettings& s) {
        AutomationConnection a = automation("A");
        a.min = a.max;
        s.add(a);
    }));
    EXPECT_TRUE(withSettings([](ParameterSettings& s) {
        AutomationConnection a = automation("A");
        a.min = qQNaN();
        s.add(a);
    })) << "a NaN bound passes";
}

TEST(VizaSettingsDocument, MotionAndExpressionRecordsByFileKey)
{
    VizaSettingsDocument document;
    document.addMotionProperty("motions/idle.motion3.json");
    document.addMotionProperty("Idle");
    document.addMotionProperty("idle");
    EXPECT_EQ(document.motionIndex("idle"), 2);
    EXPECT_EQ(thrown<std::runtime_error>([&] { document.addMotionProperty("Idle"); }),
              "Failed to add motion-property! Already exists!");
    document.motions.append(document.motions[1]); // the reader keeps duplicates
    document.removeMotionProperty("Idle");
    EXPECT_EQ(document.motions.size(), 2);
    EXPECT_EQ(document.motionIndex("Idle"), -1);
    EXPECT_EQ(thrown<std::runtime_error>([&] { document.removeMotionProperty("Idle"); }),
              "Failed to remove motion-property! Not exists!");

    document.addExpressionProperty("Clear");
    EXPECT_TRUE(document.hasExpressionProperty("Clear"));
    EXPECT_FALSE(document.expressions[0].isExclusiveGroup);
    EXPECT_EQ(thrown<std::runtime_error>([&] { document.addExpressionProperty("Clear"); }),
              "Failed to add expression-property! Already exists!");
    document.removeExpressionProperty("Clear");
    EXPECT_EQ(thrown<std::runtime_error>([&] { document.removeExpressionProperty("Clear"); }),
              "Failed to remove expression-property! Not exists!");
}

} // namespace
