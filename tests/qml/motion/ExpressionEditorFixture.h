#pragma once
// A writer-made model in a folder of its own, loaded as a live model of a scene: four editable
// parameters (EdDefault with default 0.25 and three keys, EdUnit with default 1, EdWide, EdNew)
// and one the physics drives (EdHair), two expressions (Smile.exp3.json beside the model,
// expressions/Sub.exp3.json in a subfolder), the message boxes answered at once and the model's
// frames driven by the test's own clock.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/model/Expression.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Parameter.h"
#include "qml/motion/EditorItem.h"
#include "qml/motion/ExpressionEditor.h"
#include "qtex/Dialogs.h"
#include "tracking/TrackingClock.h"

namespace ExpressionEditorTest {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::EditorItem;
using Viza::Qml::ExpressionEditor;

inline const char* kSmile = R"({
    "Type": "Other Expression",
    "FadeInTime": 0.3,
    "FadeOutTime": 0.7,
    "Custom": {"Kept": true},
    "Parameters": [
        {"Id": "EdWide", "Value": 2, "Blend": "Overwrite", "Note": "wide"},
        {"Id": "EdDefault", "Value": 0.5, "Blend": "Add", "Note": "default"},
        {"Id": "EdUnit", "Value": 0.5, "Blend": "Multiply"},
        {"Id": "EdHair", "Value": 1, "Blend": "Add"},
        {"Id": "Ghost", "Value": 1, "Blend": "Add"}
    ]
})";

inline const char* kSub = R"({"Type": "Vexalo Expression", "Parameters": [{"Id": "EdUnit", "Value": 1.5, "Blend": "Overwrite"}]})";

inline viza::moc3::Model editorModel()
{
    namespace moc3 = viza::moc3;
    moc3::Model m;
    m.parameters = {
        {.id = "EdDefault", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 0.25f},
        {.id = "EdUnit", .minimum = 0.0f, .maximum = 2.0f, .defaultValue = 1.0f},
        {.id = "EdWide", .minimum = -10.0f, .maximum = 10.0f, .defaultValue = 0.0f},
        {.id = "EdHair", .minimum = -10.0f, .maximum = 10.0f, .defaultValue = 0.0f},
        {.id = "EdNew", .minimum = -1.0f, .maximum = 1.0f, .defaultValue = 0.0f},
    };
    m.parts.push_back({.id = "Root"});
    moc3::ArtMesh mesh = moc3::ArtMesh::quad("Face", "Root", 0.4f);
    mesh.axes = {{"EdDefault", {0.0f, 0.5f, 1.0f}}};
    mesh.keyforms = {mesh.keyforms[0], mesh.keyforms[0], mesh.keyforms[0]};
    m.artMeshes.push_back(mesh);
    return m;
}

// EdWide swings EdHair.
inline const char* kPhysics = R"({
    "Version": 3,
    "Meta": {"PhysicsSettingCount": 1, "TotalInputCount": 1, "TotalOutputCount": 1, "VertexCount": 2, "Fps": 60,
             "EffectiveForces": {"Gravity": {"X": 0, "Y": -1}, "Wind": {"X": 0, "Y": 0}},
             "PhysicsDictionary": [{"Id": "Hair", "Name": "Hair"}]},
    "PhysicsSettings": [{
        "Id": "Hair",
        "Input": [{"Source": {"Target": "Parameter", "Id": "EdWide"}, "Weight": 100, "Type": "X", "Reflect": false}],
        "Output": [{"Destination": {"Target": "Parameter", "Id": "EdHair"}, "VertexIndex": 1, "Scale": 1,
                    "Weight": 100, "Type": "Angle", "Reflect": false}],
        "Vertices": [{"Position": {"X": 0, "Y": 0}, "Mobility": 1, "Delay": 1, "Acceleration": 1, "Radius": 0},
                     {"Position": {"X": 0, "Y": 3}, "Mobility": 0.95, "Delay": 0.9, "Acceleration": 1.5, "Radius": 3}],
        "Normalization": {"Position": {"Minimum": -10, "Default": 0, "Maximum": 10},
                          "Angle": {"Minimum": -10, "Default": 0, "Maximum": 10}}
    }]
})";

inline const char* kModelJson = R"({"Version": 3, "FileReferences": {
    "Moc": "modelA.moc3", "Textures": ["modelA.png"], "Physics": "modelA.physics3.json",
    "Expressions": [{"Name": "Smile", "File": "Smile.exp3.json"}, {"Name": "Sub", "File": "expressions/Sub.exp3.json"}]
}})";

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file below the folder with a hash of its bytes, symbolic links as their targets' text.
inline std::vector<std::pair<QString, QByteArray>> treeHashes(const QString& folder)
{
    std::vector<std::pair<QString, QByteArray>> hashes;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray hash;
        if (info.isSymLink())
            hash = info.symLinkTarget().toUtf8();
        else if (info.isFile())
            hash = QCryptographicHash::hash(ModelTest::readFile(path), QCryptographicHash::Sha256).toHex();
        else
            hash = "folder";
        hashes.emplace_back(QDir(folder).relativeFilePath(path), hash);
    }
    std::sort(hashes.begin(), hashes.end());
    return hashes;
}

class EditorFixture : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.push_back(request.title + QStringLiteral(": ") + request.text);
            return QMessageBox::Ok;
        });
        previous = Framework::TrackingClock::setSource([this] { return now; });
        ASSERT_TRUE(root.isValid());
        homePath = QDir(root.path()).filePath(QStringLiteral("modelA"));
        ASSERT_TRUE(writeFile(home("modelA.moc3"), ModelTest::mocBytes(editorModel(), 4)));
        ASSERT_TRUE(writeFile(home("modelA.png"), ModelTest::pngBytes(16, 16)));
        ASSERT_TRUE(writeFile(home("modelA.physics3.json"), kPhysics));
        ASSERT_TRUE(writeFile(home("modelA.model3.json"), kModelJson));
        ASSERT_TRUE(writeFile(home("Smile.exp3.json"), kSmile));
        ASSERT_TRUE(writeFile(home("expressions/Sub.exp3.json"), kSub));
        scene = new Scene(core->sceneManager());
        auto added = scene->addModel(QUrl::fromLocalFile(home("modelA.model3.json")));
        ASSERT_TRUE(added.has_value());
        model = *added;
        model->setupUi();
        ASSERT_EQ(model->expressions().size(), 2);
        editor = std::make_unique<ExpressionEditor>(model, nullptr);
    }
    void TearDown() override
    {
        editor.reset();
        delete scene;
        QtEx::setMessageBoxPresenter(nullptr);
        Framework::TrackingClock::setSource(previous);
        CoreTest::TearDown();
    }

    QString home(const QString& relative) const { return QDir(homePath).filePath(relative); }

    EditorItem* row(const QString& id) const
    {
        for (QObject* object : editor->editableParamList() + editor->physicsParamList()) {
            auto* item = qobject_cast<EditorItem*>(object);
            if (item && item->parameterId() == id)
                return item;
        }
        ADD_FAILURE() << "no row " << id.toStdString();
        return nullptr;
    }
    Framework::Parameter* parameter(const QString& id) const { return model->parameter(id); }

    // Frames 34 ms apart, each one an interface refresh.
    void refresh(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            now += 34 * 10'000;
            frameNs += 34'000'000;
            model->update(frameNs, now);
        }
    }

    QTemporaryDir root;
    QString homePath;
    Scene* scene = nullptr;
    Model* model = nullptr;
    std::unique_ptr<ExpressionEditor> editor;
    QStringList boxes;
    qint64 now = 1'700'000'000'000LL * 10'000;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
};

} // namespace ExpressionEditorTest
