// A second program for the content library's tests: it shares the test's home, so what one
// process writes into the library the other reads.
//   core_content_peer list                  print the model and item lists, in order, as JSON
//   core_content_peer register <model3>     register the model as "Looped" and remove it again,
//                                           without end, until killed
//   core_content_peer save                  rename the first model and save its .viza.json,
//                                           without end, until killed
#include <clocale>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include "core/VizaCore.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/FrameworkStartup.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

int list(Settings& settings)
{
    QJsonArray models;
    for (int i = 0; i < settings.modelSize(ModelKind::Ordinary); ++i)
        models.append(QJsonObject{{"name", settings.modelName(i, ModelKind::Ordinary)},
                                  {"url", settings.modelUrl(i, ModelKind::Ordinary).toString()},
                                  {"favorite", settings.modelFavorite(i, ModelKind::Ordinary)}});
    QJsonArray items;
    for (int i = 0; i < settings.itemCount(); ++i)
        items.append(QJsonObject{{"name", settings.itemName(i)}, {"favorite", settings.itemFavorite(i)}});
    std::fputs(QJsonDocument(QJsonObject{{"models", models}, {"items", items}}).toJson(QJsonDocument::Compact).constData(),
               stdout);
    std::fflush(stdout);
    return 0;
}

[[noreturn]] void registerForever(Settings& settings, const QString& model)
{
    settings.setSingleFrameRender({});
    for (bool first = true;; first = false) {
        settings.registerModel(model, QStringLiteral("Looped"), false, ModelKind::Ordinary);
        if (first)
            ready();
        settings.unregisterModel(modelsDir() + QStringLiteral("/Looped"), ModelKind::Ordinary);
    }
}

[[noreturn]] void saveForever(Settings& settings)
{
    const QUrl url = settings.modelUrl(0, ModelKind::Ordinary);
    // Long texts make each write take long enough to be cut into.
    const QString filler(20000, QLatin1Char('x'));
    for (int n = 0;; ++n) {
        settings.setModelName(0, n % 2 ? QStringLiteral("odd") : QStringLiteral("even"), ModelKind::Ordinary);
        settings.setModelDescription(0, filler, ModelKind::Ordinary);
        settings.saveModel(url, ModelKind::Ordinary);
        if (n == 0)
            ready();
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The tests' own name, so both find the same library in the shared home.
    QCoreApplication::setApplicationName(QStringLiteral("core_tests"));
    std::setlocale(LC_NUMERIC, "C");
    setInstallDir(qEnvironmentVariable("VIZA_TEST_INSTALL_DIR"));
    Framework::startFramework();
    int status = 2;
    {
        QNetworkAccessManager network;
        VizaCore core(&network);
        Settings& settings = *core.settings();
        try {
            if (argc >= 2 && std::strcmp(argv[1], "list") == 0)
                status = list(settings);
            else if (argc >= 3 && std::strcmp(argv[1], "register") == 0)
                registerForever(settings, QString::fromLocal8Bit(argv[2]));
            else if (argc >= 2 && std::strcmp(argv[1], "save") == 0)
                saveForever(settings);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "content peer: %s\n", e.what());
            status = 1;
        }
    }
    Framework::disposeFramework();
    return status;
}
