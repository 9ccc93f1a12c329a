#include "qml/parameter/ParameterDetailPanel.h"

#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ParameterFixture.h"
#include "core/CoreFixture.h"
#include "framework/LogCapture.h"
#include "framework/model/Parameter.h"
#include "qml/parameter/CurveEditor.h"
#include "qml/parameter/RizadeZizaSettings.h"
#include "tracking/control/TransformControlParameter.h"
#include "tracking/control/VexaloControlParameter.h"

using namespace Vexalo::Orvena;
using Viza::Qml::ParameterDetailPanel;
using Viza::Qml::RizadeZizaSettings;

namespace {

struct Flags
{
    bool weight, curve, delay, autoType;
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(const ParameterDetailPanel& panel)
{
    EXPECT_EQ(panel.hasSpeed(), panel.hasAutoType());
    EXPECT_TRUE(panel.hasInvert());
    return {panel.hasWeight(), panel.hasCurve(), panel.hasDelay(), panel.hasAutoType()};
}

std::ostream& operator<<(std::ostream& out, const Flags& f)
{
    return out << "weight " << f.weight << " curve " << f.curve << " delay " << f.delay << " auto " << f.autoType;
}

class ParameterDetailPanelTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ParameterTest::LiveModel::startFramework(); }
    static void TearDownTestSuite() { Framework::disposeFramework(); }

    void SetUp() override
    {
        ASSERT_TRUE(live.loaded);
        // Tracking: ParamEyeOpen and the transform "<X>"; automation: ParamAngleX; time:
        // ParamSmile; ParamHairSwing is written by the physics.
        live.connect({"ParamEyeOpen", "<X>"}, "ParamAngleX", "ParamSmile");
    }

    ParameterDetailPanel* panel(const QString& id)
    {
        Viza::ControlParameter* control = id.startsWith('<')
                                              ? static_cast<Viza::ControlParameter*>(
                                                    new Viza::TransformControlParameter(id, live.model))
                                              : new Viza::VexaloControlParameter(id, live.model);
        return new ParameterDetailPanel(control, &painter, live.model);
    }

    ParameterTest::LiveModel live;
    Viza::CurvePainter painter;
};

} // namespace

TEST_F(ParameterDetailPanelTest, EachKindOfRowShowsItsControls)
{
    const struct { const char* id; Flags flags; bool morvexId; } rows[] = {
        {"ParamEyeOpen", {true, true, true, false}, true},
        {"ParamHairSwing", {true, false, false, false}, true},
        {"ParamAngleX", {false, false, false, true}, true},
        {"ParamSmile", {true, false, false, false}, true},
        {"<X>", {true, false, true, false}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ParameterDetailPanel* p = panel(row.id);
        EXPECT_EQ(flagsOf(*p), row.flags);
        EXPECT_EQ(p->hasMorvexId(), row.morvexId);
        EXPECT_EQ(p->morvexId(), row.id);
        EXPECT_NE(p->curveEditor(), nullptr);
        EXPECT_EQ(p->property("curveEditor").value<QObject*>(), p->curveEditor());
    }
    EXPECT_EQ(panel("<X>")->name(), "position X");
}

TEST_F(ParameterDetailPanelTest, DelayStaysBelowTheTopAndAboveZero)
{
    ParameterDetailPanel* p = panel("ParamEyeOpen");
    const struct { float written, stored, read; } cases[] = {
        {1.0f, 0.99f, 1.0f}, {0.995f, 0.99f, 1.0f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        QSignalSpy changed(p, &ParameterDetailPanel::delayChanged);
        p->setDelay(c.written);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_NEAR(1.0f - live.settings()->connectionFor("ParamEyeOpen")->weight, c.stored, 1e-6);
        EXPECT_FLOAT_EQ(p->delay(), c.read);
    }
    p->setDelay(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(live.settings()->connectionFor("ParamEyeOpen")->weight, 1.0f);
}

TEST_F(ParameterDetailPanelTest, WeightAndInvertWriteTheTrackingConnection)
{
    ParameterDetailPanel* p = panel("ParamEyeOpen");
    QSignalSpy weight(p, &ParameterDetailPanel::weightChanged);
    p->setWeight(2.5f);
    EXPECT_FLOAT_EQ(live.settings()->connectionFor("ParamEyeOpen")->scale, 2.5f);
    EXPECT_FLOAT_EQ(p->weight(), 2.5f);
    p->setWeight(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(p->weight(), 2.5f);
    EXPECT_EQ(weight.count(), 2);
    p->setInvert(true);
    EXPECT_TRUE(live.settings()->connectionFor("ParamEyeOpen")->invert);
    EXPECT_TRUE(p->invert());

    // Without a tracking connection: the control's warning, 0 and false, the signal anyway.
    ParameterDetailPanel* automation = panel("ParamAngleX");
    FrameworkTest::LogCapture log;
    QSignalSpy invert(automation, &ParameterDetailPanel::invertChanged);
    automation->setInvert(true);
    EXPECT_EQ(invert.count(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to set parameter settings value!"));
    EXPECT_FALSE(automation->invert());
    EXPECT_EQ(automation->weight(), 0.0f);
    EXPECT_EQ(automation->delay(), 0.0f);
}

TEST_F(ParameterDetailPanelTest, APhysicsOutputsWeightIsItsPhysicsWeight)
{
    ParameterDetailPanel* p = panel("ParamHairSwing");
    p->setWeight(0.4f);
    EXPECT_FLOAT_EQ(live.model->parameter("ParamHairSwing")->physicsWeight(), 0.4f);
    EXPECT_FLOAT_EQ(p->weight(), 0.4f);
    EXPECT_FALSE(live.settings()->connectionFor("ParamHairSwing").has_value());
}

TEST_F(ParameterDetailPanelTest, WaveShapesActAsRadioButtons)
{
    ParameterDetailPanel* p = panel("ParamAngleX");
    EXPECT_TRUE(p->repeatMode());
    EXPECT_FALSE(p->breathMode());
    QSignalSpy breath(p, &ParameterDetailPanel::breathModeChanged);
    QSignalSpy repeat(p, &ParameterDetailPanel::repeatModeChanged);
    QSignalSpy kind(p, &ParameterDetailPanel::hasCurveChanged);

    p->setBreathMode(true);
    EXPECT_TRUE(p->breathMode());
    EXPECT_EQ(live.settings()->automationConnectionFor("ParamAngleX")->offset, 0.5f);
    EXPECT_EQ(live.settings()->automationConnectionFor("ParamAngleX")->peak, 0.5f);
    EXPECT_EQ(breath.count(), 1);
    ASSERT_EQ(kind.count(), 1);
    EXPECT_FALSE(kind.first().first().toBool());

    p->setBreathMode(false); // does nothing
    EXPECT_TRUE(p->breathMode());
    EXPECT_EQ(breath.count(), 1);

    QList<QString> order;
    QObject::connect(p, &ParameterDetailPanel::repeatModeChanged, [&] { order << "repeat"; });
    QObject::connect(p, &ParameterDetailPanel::hasCurveChanged, [&] { order << "kind"; });
    p->setRepeatMode(true);
    EXPECT_TRUE(p->repeatMode());
    EXPECT_EQ(live.settings()->automationConnectionFor("ParamAngleX")->offset, 0.0f);
    EXPECT_EQ(live.settings()->automationConnectionFor("ParamAngleX")->peak, 1.0f);
    EXPECT_EQ(order, (QList<QString>{"repeat", "kind"}));
    p->setRepeatMode(false);
    EXPECT_EQ(repeat.count(), 1);
}

TEST_F(ParameterDetailPanelTest, SpeedIsStoredInMillisecondsFromAHundredUp)
{
    ParameterDetailPanel* p = panel("ParamAngleX");
    EXPECT_EQ(p->speed(), 2000);
    const struct { int written, stored; } cases[] = {{50, 100}, {0, 100}, {-40, 100}, {100, 100}, {4500, 4500}};
    for (const auto& c : cases) {
        p->setSpeed(c.written);
        EXPECT_EQ(live.settings()->automationConnectionFor("ParamAngleX")->cycle, c.stored) << c.written;
        EXPECT_EQ(p->speed(), c.stored);
    }
    EXPECT_EQ(panel("ParamEyeOpen")->speed(), 0);
}

TEST_F(ParameterDetailPanelTest, AnnouncingRepeatsEverySignalInOrder)
{
    ParameterDetailPanel* p = panel("ParamEyeOpen");
    QStringList order;
    QObject::connect(p, &ParameterDetailPanel::hasCurveChanged, [&] { order << "hasCurve"; });
    QObject::connect(p, &ParameterDetailPanel::weightChanged, [&] { order << "weight"; });
    QObject::connect(p, &ParameterDetailPanel::delayChanged, [&] { order << "delay"; });
    QObject::connect(p, &ParameterDetailPanel::speedChanged, [&] { order << "speed"; });
    QObject::connect(p, &ParameterDetailPanel::invertChanged, [&] { order << "invert"; });
    QObject::connect(p, &ParameterDetailPanel::breathModeChanged, [&] { order << "breath"; });
    QObject::connect(p, &ParameterDetailPanel::repeatModeChanged, [&] { order << "repeat"; });
    p->announce();
    EXPECT_EQ(order, (QStringList{"hasCurve", "weight", "delay", "speed", "invert", "breath", "repeat"}));
}

TEST_F(ParameterDetailPanelTest, AGoneControlReadsNothing)
{
    ParameterDetailPanel* p = panel("ParamEyeOpen");
    delete p->controlParameter();
    EXPECT_EQ(p->weight(), 0.0f);
    EXPECT_FALSE(p->hasCurve() || p->hasWeight() || p->hasDelay() || p->breathMode());
    EXPECT_TRUE(p->name().isEmpty());
    p->setWeight(1.0f);
    p->setBreathMode(true);
}

TEST_F(ParameterDetailPanelTest, TheDemoCharactersRowsShowTheirControls)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
    auto added = live.scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")));
    ASSERT_TRUE(added.has_value() && *added);
    Viza::Model* demo = *added;
    int tracking = 0, physics = 0, transforms = 0;
    for (Viza::ControlParameter* control : demo->controlParameters()) {
        SCOPED_TRACE(control->controlId().toStdString());
        ParameterDetailPanel p(control, &painter);
        const Flags flags = flagsOf(p);
        const auto* parameter = qobject_cast<Viza::VexaloControlParameter*>(control);
        if (parameter && parameter->isPhysicsParameter()) {
            ++physics;
            EXPECT_EQ(flags, (Flags{true, false, false, false}));
        } else if (!parameter && control->hasConnection()) {
            ++transforms;
            EXPECT_EQ(flags, (Flags{true, false, true, false}));
        } else if (demo->vizaSettings()->connectionFor(control->controlId())) {
            ++tracking;
            EXPECT_EQ(flags, (Flags{true, true, true, false}));
            p.setDelay(1.0f);
            EXPECT_FLOAT_EQ(p.delay(), 1.0f);
        }
    }
    EXPECT_GT(tracking, 0);
    EXPECT_GT(physics, 0);

    // The demo character's files name a motion-sync file.
    RizadeZizaSettings sync(demo);
    EXPECT_TRUE(sync.available());
    EXPECT_TRUE(sync.enabled());
    sync.setEnabled(false);
    EXPECT_FALSE(demo->vizaSettings()->rizadeZizaEnabled());
    EXPECT_FALSE(demo->isRizadeZizaEnabled());
}

TEST(RizadeZizaSettingsTest, TheSwitchNeedsTheModelsMotionSync)
{
    ParameterTest::LiveModel::startFramework();
    {
        ParameterTest::LiveModel with(true);
        ASSERT_TRUE(with.loaded);
        RizadeZizaSettings sync(with.model);
        EXPECT_TRUE(sync.available());
        EXPECT_TRUE(sync.enabled()); // the document does not set it
        QSignalSpy changed(&sync, &RizadeZizaSettings::enabledChanged);
        sync.setEnabled(true); // unchanged
        EXPECT_EQ(changed.count(), 0);
        sync.setEnabled(false);
        EXPECT_FALSE(with.settings()->rizadeZizaEnabled());
        EXPECT_FALSE(sync.enabled());
        ASSERT_EQ(changed.count(), 1);
        EXPECT_FALSE(changed.first().first().toBool());

        ParameterTest::LiveModel without(false);
        ASSERT_TRUE(without.loaded);
        RizadeZizaSettings none(without.model);
        EXPECT_FALSE(none.available());
        EXPECT_FALSE(none.enabled());
        QSignalSpy noneChanged(&none, &RizadeZizaSettings::enabledChanged);
        none.setEnabled(false); // already false
        EXPECT_EQ(noneChanged.count(), 0);
        FrameworkTest::LogCapture log;
        none.setEnabled(true);
        EXPECT_TRUE(log.has(QtWarningMsg, "Failed to set motion sync! No motion sync!"));
        ASSERT_EQ(noneChanged.count(), 1);
        EXPECT_TRUE(noneChanged.first().first().toBool());
        EXPECT_FALSE(none.enabled());

        // The model gone: both read false and writes do nothing.
        delete with.scene;
        with.scene = nullptr;
        EXPECT_FALSE(sync.available());
        EXPECT_FALSE(sync.enabled());
        sync.setEnabled(true);
        EXPECT_EQ(changed.count(), 1);
    }
    Framework::disposeFramework();
}
