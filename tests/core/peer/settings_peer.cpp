// A second program for the settings tests: what one start writes, the next start reads.
//   core_settings_peer write <model3.json>   load the model, move it, turn its second expression
//                                            on, set 45 fps, close the scene, end
//   core_settings_peer restore               restore the stored scene, print it, close it, end
//   core_settings_peer churn                 change values and save, without end, until killed
#include <clocale>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/FrameworkStartup.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

QJsonArray matrixJson(const QMatrix4x4& m)
{
    QJsonArray values;
    for (int i = 0; i < 16; ++i)
        values.append(static_cast<double>(m.constData()[i]));
    return values;
}

void closeScenes(VizaCore& core)
{
    for (Scene* scene : core.scenes())
        core.removeScene(scene);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int write(const char* modelPath)
{
    QNetworkAccessManager network;
    VizaCore core(&network);
    auto [model, scene] = core.loadModelFromUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(modelPath)));
    QMatrix4x4 placed;
    placed.translate(0.3f, -0.2f);
    placed.scale(1.25f, 1.25f);
    model->setLocalMatrix(placed);
    if (ExpressionAction* expression = model->expressionActionAt(1))
        expression->setActive(true);
    core.settings()->setAnimationFps(45);
    closeScenes(core);
    return 0;
}

int restore()
{
    QNetworkAccessManager network;
    VizaCore core(&network);
    core.createInitialScene();
    QJsonArray models;
    for (Scene* scene : core.scenes()) {
        for (Model* model : scene->models()) {
            QJsonArray active;
            const QList<ExpressionAction*> expressions = model->expressionActions();
            for (int i = 0; i < expressions.size(); ++i) {
                if (expressions[i]->isActive())
                    active.append(i);
            }
            models.append(QJsonObject{{"path", model->modelUrl().toLocalFile()},
                                      {"matrix", matrixJson(model->localMatrix())},
                                      {"expressions", active}});
        }
    }
    const QJsonObject report{{"fps", core.settings()->animationFps()}, {"models", models}};
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
    closeScenes(core);
    return 0;
}

// Each save holds one generation: the port and the wind direction always agree in a whole file.
int churn()
{
    Settings settings(nullptr);
    settings.load();
    int generation = settings.port();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ++generation;
        settings.setPort(generation);
        settings.setWindDirection(static_cast<float>(generation));
        settings.save();
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The tests' own names, so both find the same settings file in the shared home.
    QCoreApplication::setApplicationName(QStringLiteral("core_tests"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.8.0"));
    std::setlocale(LC_NUMERIC, "C");
    if (argc >= 2 && std::strcmp(argv[1], "churn") == 0)
        return churn();
    Framework::startFramework();
    int status = 2;
    if (argc >= 3 && std::strcmp(argv[1], "write") == 0)
        status = write(argv[2]);
    else if (argc >= 2 && std::strcmp(argv[1], "restore") == 0)
        status = restore();
    Framework::disposeFramework();
    return status;
}
