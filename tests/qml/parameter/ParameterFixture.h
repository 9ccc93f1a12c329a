#pragma once
// A live model for the parameter editors: the writer's sample model (ParamAngleX -30..30,
// ParamEyeOpen 0..1 default 1, ParamHairSwing driven by physics, ParamSmile) with parameters for
// the snapping cases and one whose ends are equal, optionally a motion-sync file, and a tracking
// connection on every parameter the test names.
#include <memory>

#include <QNetworkAccessManager>
#include <QStandardPaths>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/PhysicsTestSupport.h"
#include "framework/vizasettings/VizaSettings.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/rizadeziza/RizadeZizaFixture.h"

namespace ParameterTest {

namespace Fw = Vexalo::Orvena::Framework;
namespace Viza = Vexalo::Orvena::Viza;

inline viza::moc3::Model editorModel()
{
    viza::moc3::Model model = viza::moc3::sampleModel(6);
    model.parameters.push_back({.id = "ParamD44", .minimum = 0.0f, .maximum = 100.0f, .defaultValue = 44.0f});
    model.parameters.push_back({.id = "ParamD38", .minimum = 0.0f, .maximum = 100.0f, .defaultValue = 38.0f});
    // 25/64: the default line, a grid line and a pointer between them are exact in binary.
    model.parameters.push_back({.id = "ParamD25", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 0.390625f});
    model.parameters.push_back({.id = "ParamFlat", .minimum = 5.0f, .maximum = 5.0f, .defaultValue = 5.0f});
    return model;
}

inline Fw::ModelFiles editorFiles(bool rizadeZiza)
{
    Fw::ModelFiles files;
    files.moc = "small.moc3";
    files.textures = {"small.png"};
    files.physics = "small.physics3.json";
    files.home = "/models/small/";
    files.url = QUrl::fromLocalFile("/models/small/small.model3.json");
    files.entries.insert("small.moc3", ModelTest::mocBytes(editorModel()));
    files.entries.insert("small.png", ModelTest::pngBytes());
    files.entries.insert("small.physics3.json", ModelTest::physicsJson({}));
    if (rizadeZiza) {
        files.rizadeZiza = "small.rizadeziza3.json";
        files.entries.insert("small.rizadeziza3.json",
                             QByteArray::fromStdString(FrameworkTest::rizadezizaJson(
                                 {FrameworkTest::mouthSetting({{"ParamEyeOpen", 0.0f, 0}})})));
    }
    return files;
}

// One live core per fixture, a scene and the model in it.
class LiveModel
{
public:
    static void startFramework()
    {
        QStandardPaths::setTestModeEnabled(true);
        Fw::startFramework();
    }

    explicit LiveModel(bool rizadeZiza = false) : LiveModel(editorFiles(rizadeZiza)) {}
    explicit LiveModel(const Fw::ModelFiles& files)
    {
        core = std::make_unique<Viza::VizaCore>(&network);
        scene = new Viza::Scene(core->sceneManager());
        model = add(files);
        loaded = model != nullptr;
    }
    ~LiveModel()
    {
        delete scene;
        core.reset();
    }

    Fw::VizaSettings* settings() const { return model->vizaSettings(); }

    // One more model in the same scene and core; null when its files are refused.
    Viza::Model* add(const Fw::ModelFiles& files)
    {
        auto* added = new Viza::Model(scene, false, scene);
        if (added->setModelFiles(files).has_value()) {
            delete added;
            return nullptr;
        }
        return added;
    }

    // A tracking connection with the identity curve on each control id, an automation
    // connection (repeat) on automation, a time connection on time.
    void connect(const QStringList& tracking, const QString& automation = {}, const QString& time = {})
    {
        Fw::ParameterSettings connections;
        for (const QString& id : tracking) {
            Fw::TrackingConnection c;
            c.sourceId = "EyeOpenLeft";
            c.controlId = id;
            connections.add(c);
        }
        if (!automation.isEmpty()) {
            Fw::AutomationConnection a;
            a.controlId = automation;
            a.wave = false;
            a.cycle = 2000;
            connections.add(a);
        }
        if (!time.isEmpty())
            connections.add(Fw::TimeConnection{time, Fw::TimeConnection::Mode::Time12h});
        settings()->setParameterSettings(connections);
        settings()->clearEdited();
    }

    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    Viza::Model* model = nullptr;
    bool loaded = false;
};

} // namespace ParameterTest
