#include "framework/vizasettings/VizaSettings.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "framework/vizasettings/VizaJson.h"

namespace {

using namespace Vexalo::Orvena::Framework;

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

// Records the order of the signals a test is interested in.
struct SignalLog
{
    QStringList entries;
    void add(const QString& entry) { entries << entry; }
};

TEST(VizaSettings, NewObjectHoldsNoDocument)
{
    const VizaSettings settings;
    EXPECT_FALSE(settings.isEdited());
    EXPECT_EQ(settings.document(), nullptr);
    EXPECT_EQ(settings.modelName(), "");
    EXPECT_EQ(settings.itemName(), "");
    EXPECT_TRUE(settings.rizadeZizaEnabled());
    EXPECT_EQ(settings.physicsWeightWhole(), 0.0f);
    EXPECT_EQ(settings.itemFps(), 30.0f);
    EXPECT_FALSE(settings.connectionFor("ParamAngleX"));
    EXPECT_TRUE(settings.controlIdsForSource("Yaw").isEmpty());
    EXPECT_EQ(settings.toJson(), writeVizaJson(VizaSettingsDocument()));
}

TEST(VizaSettings, EditedFlagSignalsOnlyRealChanges)
{
    VizaSettings settings;
    QList<bool> flags;
    QObject::connect(&settings, &VizaSettings::edited, [&](bool value) { flags << value; });
    settings.setEdited(true);
    settings.setEdited(true);
    settings.clearEdited();
    EXPECT_EQ(flags, (QList<bool>{true, false}));
}

TEST(VizaSettings, SettersCompareStoreMarkEditedAndThenSignal)
{
    VizaSettings settings;
    settings.resetDocument();
    SignalLog log;
    QObject::connect(&settings, &VizaSettings::edited, [&](bool v) { log.add(v ? "edited" : "saved"); });
    QObject::connect(&settings, &VizaSettings::modelNameChanged, [&](const QString& n) { log.add("name " + n); });
    settings.setModelName("Fox");
    settings.setModelName("Fox");
    EXPECT_EQ(log.entries, (QStringList{"edited", "name Fox"}));
    EXPECT_EQ(settings.document()->model.name, "Fox");

    QList<float> fps;
    QObject::connect(&settings, &VizaSettings::itemFpsChanged, [&](float f) { fps << f; });
    settings.setItemFps(24.5f);
    EXPECT_EQ(settings.document()->item.fps, 24);
    settings.setItemFps(24.0f);
    EXPECT_EQ(fps, QList<float>{24.5f});

    int weights = 0;
    QObject::connect(&settings, &VizaSettings::itemEffectorWeightChanged, [&](float) { ++weights; });
    settings.setItemEffectorWeight(1.0f);
    settings.setItemEffectorWeight(0.5f);
    settings.setItemEffectorWeight(qQNaN());
    settings.setItemEffectorWeight(qQNaN());
    EXPECT_EQ(weights, 3) << "NaN always counts as a change";

    int sync = 0;
    QObject::connect(&settings, &VizaSettings::rizadeZizaEnabledChanged, [&](bool) { ++sync; });
    settings.setRizadeZizaEnabled(true);
    settings.setRizadeZizaEnabled(false);
    EXPECT_EQ(sync, 1);

    settings.setItemIconPath("item.png");
    EXPECT_EQ(settings.iconPath(), "item.png");
    EXPECT_TRUE(settings.hasItemProperty());
    settings.setModelIconPath("model.png");
    EXPECT_EQ(settings.iconPath(), "model.png");

    int physics = 0;
    QObject::connect(&settings, &VizaSettings::physicsWeightChanged, [&] { ++physics; });
    settings.setPhysicsWeights({0.5f});
    settings.setPhysicsWeights({0.5f});
    EXPECT_EQ(physics, 2) << "the list is not compared";
}

TEST(VizaSettings, LoadDocumentValidatesAndKeepsTheFlagAndPath)
{
    VizaSettings settings;
    settings.setFilePath("/models/fox/fox.viza.json");
    settings.setEdited(true);
    VizaSettingsDocument first;
    first.model.name = "First";
    QList<QString> changed;
    QObject::connect(&settings, &VizaSettings::documentChanged,
                     [&](const VizaSettingsDocument& document) { changed << document.model.name; });
    settings.loadDocument(first);
    EXPECT_EQ(changed, QStringList{"First"});
    EXPECT_TRUE(settings.isEdited());
    EXPECT_EQ(settings.filePath(), "/models/fox/fox.viza.json");

    VizaSettingsDocument broken;
    broken.model.name = "Broken";
    broken.parameterSettings.emplace();
    TrackingConnection onePoint;
    onePoint.controlId = "A";
    onePoint.curve.keyframes.removeFirst();
    broken.parameterSettings->trackingConnections = {onePoint};
    EXPECT_EQ(runtimeError([&] { settings.loadDocument(broken); }), "Invalid viza.json!!");
    EXPECT_EQ(settings.modelName(), "First");
    EXPECT_EQ(changed.size(), 1);
    broken.parameterSettings.reset();
    settings.loadDocument(broken);
    EXPECT_EQ(settings.modelName(), "Broken");

    for (const AutomationConnection& bad : {AutomationConnection{"A", 0, 1, 0, 0, 0, true},
                                            AutomationConnection{"", 0, 1, 0, 0, 1000, true},
                                            AutomationConnection{"A", 1, 1, 0, 0, 1000, true}}) {
        VizaSettingsDocument document;
        document.parameterSettings.emplace();
        document.parameterSettings->automationConnections = {bad};
        EXPECT_EQ(runtimeError([&] { settings.loadDocument(document); }), "Invalid viza.json!!");
    }
}

TEST(VizaSettings, LoadJsonEmitsLoadedOnlyOnSuccess)
{
    VizaSettings settings;
    int loaded = 0;
    QObject::connect(&settings, &VizaSettings::loaded, [&] { ++loaded; });
    settings.loadJson(R"({"major":3,"model":{"name":"Fox"}})");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(settings.modelName(), "Fox");
    EXPECT_EQ(runtimeError([&] { settings.loadJson(R"({"major":2})"); }),
              "Failed to load viza.json! No support version: 2.-1");
    EXPECT_EQ(runtimeError([&] {
                  settings.loadJson(R"({"major":3,"parameter":{"automationConnections":[{"controlId":"A"}]}})");
              }),
              "Invalid viza.json!!");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(settings.modelName(), "Fox");
}

TEST(VizaSettings, ConnectionOperations)
{
    VizaSettings settings;
    settings.resetDocument();
    int changes = 0;
    QObject::connect(&settings, &VizaSettings::parameterSettingsChanged, [&] { ++changes; });

    TrackingConnection yaw;
    yaw.sourceId = "Yaw";
    yaw.controlId = "ParamAngleX";
    settings.addConnection(yaw);
    settings.addConnection(AutomationConnection{"ParamBreath", 0, 1, 0.5f, 0.5f, 3235, true});
    settings.addConnection(TimeConnection{"ParamClock", TimeConnection::Mode::Time12h});
    EXPECT_EQ(changes, 1) << "only tracking connections announce themselves";
    EXPECT_TRUE(settings.isEdited());
    EXPECT_EQ(runtimeError([&] { settings.addConnection(yaw); }), "Failed to add connection! Already exist!!");

    EXPECT_EQ(settings.controlIdsForSource("Yaw"), QStringList{"ParamAngleX"});
    EXPECT_EQ(settings.controlIdsForSource("Auto"), QStringList{"ParamBreath"});
    EXPECT_EQ(settings.controlIdsForSource("Time12h"), QStringList{"ParamClock"});
    EXPECT_TRUE(settings.controlIdsForSource("Time24h").isEmpty());
    EXPECT_TRUE(settings.controlIdsForSource("time24h").isEmpty());
    EXPECT_EQ(VizaSettings::timeModeForSourceId("Time24h"), TimeConnection::Mode::Time24h);
    EXPECT_FALSE(VizaSettings::timeModeForSourceId("Auto"));

    EXPECT_EQ(settings.anyConnectionFor("ParamBreath")->index(), 1);
    EXPECT_EQ(settings.anyConnectionFor("ParamClock")->index(), 2);
    EXPECT_FALSE(settings.anyConnectionFor("Nothing"));

    yaw.sourceId = "Roll";
    settings.setConnection(yaw);
    EXPECT_EQ(settings.connectionFor("ParamAngleX")->sourceId, "Roll");
    EXPECT_EQ(changes, 2);
    TrackingConnection missing;
    missing.controlId = "Missing";
    EXPECT_EQ(runtimeError([&] { settings.setConnection(missing); }), "Failed to set parameter settings! Not found!!");
    EXPECT_EQ(runtimeError([&] { settings.setAutomationConnection({"Missing"}); }), "Failed to set parameter settings!");

    settings.removeConnection("ParamAngleX");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(runtimeError([&] { settings.removeConnection("ParamAngleX"); }),
              "Failed to remove parameter settings item!");
    EXPECT_EQ(changes, 3);

    settings.clearEdited();
    settings.retainConnections({"ParamClock"});
    EXPECT_FALSE(settings.automationConnectionFor("ParamBreath"));
    EXPECT_TRUE(settings.timeConnectionFor("ParamClock"));
    EXPECT_FALSE(settings.isEdited());
    settings.retainConnections({});
    EXPECT_TRUE(settings.document()->parameterSettings->isEmpty());
}

TEST(VizaSettings, SetParameterSettingsInstallsTheWholeSet)
{
    VizaSettings settings;
    ParameterSettings set;
    set.timeConnections = {{"ParamClock", TimeConnection::Mode::Time24h}};
    int changes = 0;
    QObject::connect(&settings, &VizaSettings::parameterSettingsChanged, [&] { ++changes; });
    settings.setParameterSettings(set);
    ASSERT_NE(settings.document(), nullptr);
    EXPECT_EQ(settings.document()->parameterSettings, set);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(settings.isEdited());
}

// The controls of each source and the source of each control, read from the connections
// themselves.
QStringList driven(const VizaSettings& settings, const QString& source)
{
    QStringList ids;
    const VizaSettingsDocument* document = settings.document();
    if (document && document->parameterSettings)
        for (const TrackingConnection& c : document->parameterSettings->trackingConnections)
            if (c.sourceId == source)
                ids << c.controlId;
    return ids;
}
QString drivingSource(const VizaSettings& settings, const QString& control)
{
    const VizaSettingsDocument* document = settings.document();
    if (document && document->parameterSettings)
        for (const TrackingConnection& c : document->parameterSettings->trackingConnections)
            if (c.controlId == control)
                return c.sourceId;
    return "(none)";
}

TEST(VizaSettings, TheControlsOfEachSourceAndEachControlsConnectionFollowEveryChange)
{
    const auto tracking = [](const QString& source, const QString& control) {
        TrackingConnection c;
        c.sourceId = source;
        c.controlId = control;
        return c;
    };
    VizaSettings settings;
    const QStringList sources = {"Yaw", "Pitch", "Roll", ""};
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"added", [&] { settings.addConnection(tracking("Yaw", "A")); }},
        {"another of the source", [&] { settings.addConnection(tracking("Yaw", "B")); }},
        {"one of another source", [&] { settings.addConnection(tracking("Pitch", "C")); }},
        {"an empty source", [&] { settings.addConnection(tracking("", "E")); }},
        {"moved", [&] { settings.setConnection(tracking("Pitch", "A")); }},
        {"removed", [&] { settings.removeConnection("B"); }},
        {"kept only some",
         [&] {
             settings.retainConnections({"A", "E"});
         }},
        {"set as a whole",
         [&] {
             ParameterSettings set;
             set.trackingConnections = {tracking("Roll", "R1"), tracking("Yaw", "Y1"), tracking("Roll", "R2")};
             settings.setParameterSettings(set);
         }},
        {"changed in place through the document",
         [&] { settings.document()->parameterSettings->trackingConnections[1].sourceId = "Roll"; }},
        {"appended through the document",
         [&] { settings.document()->parameterSettings->trackingConnections.append(tracking("Pitch", "P1")); }},
        {"loaded",
         [&] {
             VizaSettingsDocument document;
             document.parameterSettings.emplace();
             document.parameterSettings->trackingConnections = {tracking("Pitch", "L1")};
             settings.loadDocument(document);
         }},
        {"reset", [&] { settings.resetDocument(); }},
    };
    const QStringList controls = {"A", "B", "C", "E", "R1", "R2", "Y1", "P1", "L1"};
    const auto source = [&settings](const QString& control) {
        const auto found = settings.connectionFor(control);
        return found ? found->sourceId : QString("(none)");
    };
    for (const auto& [what, step] : steps) {
        // Everything is read before the step, so the step meets what the reads kept.
        for (const QString& s : sources)
            settings.controlIdsForSource(s);
        for (const QString& c : controls)
            source(c);
        step();
        for (const QString& s : sources)
            EXPECT_EQ(settings.controlIdsForSource(s), driven(settings, s))
                << what << ", source \"" << s.toStdString() << "\"";
        for (const QString& c : controls)
            EXPECT_EQ(source(c), drivingSource(settings, c)) << what << ", control " << c.toStdString();
    }
}

} // namespace
