// A second program for the scene files' tests: it shares the test's home, so a scene one process
// saves the other lists and applies.
//   core_scene_peer export <name> <shortcut>   place the model of models/Nori at x 0.25, save the
//                                              scene as <name> with the shortcut, and quit
//   core_scene_peer list                        print each listed scene's file, name and shortcut,
//                                              apply the first and print its models' x offsets
//   core_scene_peer churn <name>                save the scene as <name> again and again, the
//                                              model at x 1 and x 2 in turn, until killed
#include <clocale>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include "actions/SceneAction.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneApply.h"
#include "core/scene/SceneFile.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

QString modelPath()
{
    return QDir(applicationDataFolder()).filePath(QStringLiteral("models/Nori/Nori.model3.json"));
}

Model* place(Scene& scene, float x)
{
    auto model = scene.addModel(QUrl::fromLocalFile(modelPath()));
    if (!model)
        return nullptr;
    QMatrix4x4 m;
    m.translate(x, 0);
    (*model)->setLocalMatrix(m);
    return *model;
}

int exportOnce(VizaCore& core, const QString& name, const QString& shortcut)
{
    Scene* scene = core.createScene();
    if (!place(*scene, 0.25f))
        return 3;
    auto written = SceneManager::exportScene(*scene, name, {}, SceneManager::generalBlock({}));
    if (!written)
        return 4;
    SceneManager* manager = core.sceneManager();
    manager->fetchSceneActions();
    for (SceneAction* action : manager->sceneActions()) {
        if (action->path() != *written)
            continue;
        action->trigger()->setKeyCombinationString(shortcut);
        action->setDisplayName(name + QStringLiteral(" scene"));
        return SceneManager::saveSceneActionProperty(action, action->path()) ? 0 : 5;
    }
    return 6;
}

int list(VizaCore& core)
{
    SceneManager* manager = core.sceneManager();
    manager->fetchSceneActions();
    QJsonArray scenes;
    for (const SceneAction* action : manager->sceneActions())
        scenes.append(QJsonObject{{"file", action->fileName()},
                                  {"name", action->displayName()},
                                  {"shortcut", action->trigger()->keyCombinationString()}});
    QJsonArray offsets;
    if (!manager->sceneActions().isEmpty()) {
        Scene* scene = core.createScene();
        applySceneFile(*scene, manager->sceneActions().first()->path());
        for (const Model* model : scene->models())
            offsets.append(double(model->localMatrix()(0, 3)));
    }
    std::fputs(QJsonDocument(QJsonObject{{"scenes", scenes}, {"offsets", offsets}}).toJson(QJsonDocument::Compact).constData(),
               stdout);
    std::fflush(stdout);
    return 0;
}

[[noreturn]] void churn(VizaCore& core, const QString& name)
{
    Scene* scene = core.createScene();
    Model* model = place(*scene, 1);
    for (int n = 0;; ++n) {
        QMatrix4x4 m;
        m.translate(n % 2 ? 2 : 1, 0);
        if (model)
            model->setLocalMatrix(m);
        SceneManager::exportScene(*scene, name, {}, {});
        if (n == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The tests' own name, so both find the same folders in the shared home.
    QCoreApplication::setApplicationName(QStringLiteral("core_tests"));
    std::setlocale(LC_NUMERIC, "C");
    Framework::startFramework();
    int status = 2;
    {
        QNetworkAccessManager network;
        VizaCore core(&network);
        if (argc >= 4 && std::strcmp(argv[1], "export") == 0)
            status = exportOnce(core, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        else if (argc >= 2 && std::strcmp(argv[1], "list") == 0)
            status = list(core);
        else if (argc >= 3 && std::strcmp(argv[1], "churn") == 0)
            churn(core, QString::fromLocal8Bit(argv[2]));
    }
    Framework::disposeFramework();
    return status;
}
