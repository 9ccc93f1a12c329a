#pragma once
// Writer-made models in folders of their own, live in a scene of the core: "Rec" has three
// parameters to record (RecA with a display name, RecB without, RecC) and three that its physics
// drives (Hair1 to Hair3); "Other" has one parameter. The recorder's clock is the test's, and
// every frame of the core is the test's too.
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Parameter.h"
#include "online/account/UrlOpener.h"
#include "output/motionrecorder/RecordedMotion.h"
#include "qml/motionrecorder/ModelList.h"
#include "qml/motionrecorder/MotionRecorderContext.h"
#include "qml/motionrecorder/ParameterList.h"
#include "qtex/Dialogs.h"

namespace RecorderTest {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::ModelList;
using Viza::Qml::MotionRecorderContext;
using Viza::Qml::ParameterList;

inline viza::moc3::Model recModel()
{
    namespace moc3 = viza::moc3;
    moc3::Model m;
    m.parameters = {
        {.id = "RecA", .minimum = -30.0f, .maximum = 30.0f, .defaultValue = 0.0f},
        {.id = "RecB", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f},
        {.id = "RecC", .minimum = -1.0f, .maximum = 1.0f, .defaultValue = 0.0f},
        {.id = "Hair1", .minimum = -10.0f, .maximum = 10.0f, .defaultValue = 0.0f},
        {.id = "Hair2", .minimum = -10.0f, .maximum = 10.0f, .defaultValue = 0.0f},
        {.id = "Hair3", .minimum = -10.0f, .maximum = 10.0f, .defaultValue = 0.0f},
    };
    m.parts.push_back({.id = "Root"});
    m.artMeshes.push_back(moc3::ArtMesh::quad("Face", "Root", 0.4f));
    return m;
}

inline viza::moc3::Model otherModel()
{
    namespace moc3 = viza::moc3;
    moc3::Model m;
    m.parameters = {{.id = "Solo", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 0.5f}};
    m.parts.push_back({.id = "Root"});
    m.artMeshes.push_back(moc3::ArtMesh::quad("Face", "Root", 0.4f));
    return m;
}

// RecA swings the three hair parameters.
inline const char* kPhysics = R"({
    "Version": 3,
    "Meta": {"PhysicsSettingCount": 1, "TotalInputCount": 1, "TotalOutputCount": 3, "VertexCount": 2, "Fps": 60,
             "EffectiveForces": {"Gravity": {"X": 0, "Y": -1}, "Wind": {"X": 0, "Y": 0}},
             "PhysicsDictionary": [{"Id": "Hair", "Name": "Hair"}]},
    "PhysicsSettings": [{
        "Id": "Hair",
        "Input": [{"Source": {"Target": "Parameter", "Id": "RecA"}, "Weight": 100, "Type": "X", "Reflect": false}],
        "Output": [
            {"Destination": {"Target": "Parameter", "Id": "Hair1"}, "VertexIndex": 1, "Scale": 1, "Weight": 100,
             "Type": "Angle", "Reflect": false},
            {"Destination": {"Target": "Parameter", "Id": "Hair2"}, "VertexIndex": 1, "Scale": 1, "Weight": 100,
             "Type": "Angle", "Reflect": false},
            {"Destination": {"Target": "Parameter", "Id": "Hair3"}, "VertexIndex": 1, "Scale": 1, "Weight": 100,
             "Type": "Angle", "Reflect": false}],
        "Vertices": [{"Position": {"X": 0, "Y": 0}, "Mobility": 1, "Delay": 1, "Acceleration": 1, "Radius": 0},
                     {"Position": {"X": 0, "Y": 3}, "Mobility": 0.95, "Delay": 0.9, "Acceleration": 1.5, "Radius": 3}],
        "Normalization": {"Position": {"Minimum": -10, "Default": 0, "Maximum": 10},
                          "Angle": {"Minimum": -10, "Default": 0, "Maximum": 10}}
    }]
})";

// No entry for RecB.
inline const char* kDisplayInfo = R"({"Version": 3, "Parameters": [
    {"Id": "RecA", "GroupId": "", "Name": "Angle A"}, {"Id": "RecC", "GroupId": "", "Name": "Cee"},
    {"Id": "Hair1", "GroupId": "", "Name": "Hair 1"}, {"Id": "Hair2", "GroupId": "", "Name": "Hair 2"},
    {"Id": "Hair3", "GroupId": "", "Name": "Hair 3"}], "ParameterGroups": [], "Parts": []})";

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecorderFixture : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(root.isValid());
        const QString rec = root.filePath("Rec/");
        ASSERT_TRUE(writeFile(rec + "Rec.moc3", ModelTest::mocBytes(recModel(), 4)));
        ASSERT_TRUE(writeFile(rec + "Rec.png", ModelTest::pngBytes(16, 16)));
        ASSERT_TRUE(writeFile(rec + "Rec.physics3.json", kPhysics));
        ASSERT_TRUE(writeFile(rec + "Rec.cdi3.json", kDisplayInfo));
        ASSERT_TRUE(writeFile(rec + "Rec.model3.json", R"({"Version": 3, "FileReferences": {"Moc": "Rec.moc3",
            "Textures": ["Rec.png"], "Physics": "Rec.physics3.json", "DisplayInfo": "Rec.cdi3.json"}})"));
        const QString other = root.filePath("Other/");
        ASSERT_TRUE(writeFile(other + "Other.moc3", ModelTest::mocBytes(otherModel(), 4)));
        ASSERT_TRUE(writeFile(other + "Other.png", ModelTest::pngBytes(16, 16)));
        ASSERT_TRUE(writeFile(other + "Other.model3.json",
                              R"({"Version": 3, "FileReferences": {"Moc": "Other.moc3", "Textures": ["Other.png"]}})"));
        QtEx::setSaveFileUrlPresenter([this](const QString& caption, const QUrl& proposed) {
            saveDialogs.append(caption + " " + proposed.toLocalFile());
            return saveAnswer;
        });
        previousOpener = Oidc::setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        scene = core->createScene();
    }
    void TearDown() override
    {
        context.reset();
        QtEx::setSaveFileUrlPresenter(nullptr);
        Oidc::setUrlOpener(previousOpener);
        CoreTest::TearDown();
    }

    Model* load(const QString& name)
    {
        auto added = scene->addModel(QUrl::fromLocalFile(root.filePath(name + "/" + name + ".model3.json")));
        EXPECT_TRUE(added.has_value());
        Model* m = added.value_or(nullptr);
        if (m)
            m->setupUi();
        return m;
    }
    void makeContext()
    {
        context = std::make_unique<MotionRecorderContext>(core.get(), static_cast<quint64>(scene->id()));
        context->setClockForTesting([this] { return nowNs; });
    }
    ParameterList* parameters() const { return static_cast<ParameterList*>(context->parameterList()); }
    QStringList rowIds() const
    {
        QStringList ids;
        for (int row = 0; row < parameters()->rowCount(); ++row)
            ids.append(parameters()->id(row));
        return ids;
    }
    QStringList checkedIds() const
    {
        QStringList ids;
        for (int row = 0; row < parameters()->rowCount(); ++row) {
            if (parameters()->data(parameters()->index(row), ParameterList::CheckedRole).toBool())
                ids.append(parameters()->id(row));
        }
        return ids;
    }

    // One frame of the core at the recorder's clock, the given overrides holding the values.
    void frame(Model* m, std::initializer_list<std::pair<const char*, float>> values, qint64 stepMs = 16)
    {
        for (const auto& [id, value] : values)
            m->parameter(QString::fromLatin1(id))->setOverrideValue(value);
        nowNs += stepMs * 1'000'000;
        core->update(nowNs);
    }
    void frames(Model* m, int count, const std::function<float(int)>& recA, qint64 stepMs = 16)
    {
        for (int i = 0; i < count; ++i)
            frame(m, {{"RecA", recA(i)}}, stepMs);
    }
    const Viza::MotionRecorder::RecordedCurve& curve(const QString& id) const
    {
        for (const auto& c : context->take()->curves) {
            if (c.id == id)
                return c;
        }
        static const Viza::MotionRecorder::RecordedCurve none;
        ADD_FAILURE() << "no curve " << id.toStdString();
        return none;
    }

    QTemporaryDir root;
    Scene* scene = nullptr;
    std::unique_ptr<MotionRecorderContext> context;
    qint64 nowNs = 5'000'000'000;
    QStringList saveDialogs;
    QUrl saveAnswer;
    QList<QUrl> opened;
    Oidc::UrlOpener previousOpener;
};

} // namespace RecorderTest
