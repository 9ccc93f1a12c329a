// Shows a model in a scene window, animated by its idle motion.
//   viza-scene [--size WxH] [--grab out.png] [--frames N] [model]
// The model is a folder holding a .model3.json, a .model3.json file or a .zip archive; without
// one the demo character is written to a temporary folder and shown. With --grab the window's
// picture is written after N frames (default 10) and the program exits.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/FrameReport.h"
#include "demo-character/CharacterDescription.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "demo-character/SideFiles.h"
#include "framework/FrameworkStartup.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"
#include "framework/model/Motion.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/scene/Scene.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace Rendering = Vexalo::Orvena::Framework::Rendering;
using Vexalo::Morvex::Framework::Ex::formatLoadErrors;

constexpr int kMaxSide = 8192;

struct Options
{
    QSize size{800, 900};
    QString grab;
    int frames = 10;
    QString model;
};

void usage()
{
    std::fprintf(stderr, "usage: viza-scene [--size WxH] [--grab out.png] [--frames N] [model]\n");
}

std::optional<QSize> parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    bool okW = false;
    bool okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    if (!okW || !okH || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return QSize(w, h);
}

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--size") && hasValue) {
            const auto size = parseSize(arguments[++i]);
            if (!size)
                return std::nullopt;
            options.size = *size;
        } else if (a == QLatin1String("--grab") && hasValue) {
            options.grab = arguments[++i];
        } else if (a == QLatin1String("--frames") && hasValue) {
            bool ok = false;
            options.frames = arguments[++i].toInt(&ok);
            if (!ok || options.frames < 1)
                return std::nullopt;
        } else if (!a.startsWith(QLatin1String("--")) && options.model.isEmpty()) {
            options.model = a;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The demo character written into the folder; its model file, or empty on failure.
QString writeDemo(const QString& folder)
{
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig) {
        std::fprintf(stderr, "viza-scene: the demo character cannot be built: %s\n", rig.error().c_str());
        return {};
    }
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.toStdString());
    if (!written) {
        std::fprintf(stderr, "viza-scene: the demo character cannot be written: %s\n", written.error().c_str());
        return {};
    }
    return QDir(folder).filePath(QString::fromStdString(demo::modelFiles(demo::demoCharacter()).modelSetting));
}

// A folder stands for the first .model3.json in it.
QString modelFileOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return path;
    const QStringList found = QDir(path).entryList({QStringLiteral("*.model3.json")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? path : QDir(path).filePath(found.first());
}

// Without live settings that give motions their events, the model file's "Idle" group is what
// the scene plays while it shows the model.
void giveIdleEvents(Fw::Model* model, const Fw::ModelFiles& files)
{
    const QString idle = QStringLiteral("Idle");
    if (!model->motionsByEventName(idle).isEmpty())
        return;
    for (const Fw::MotionFileEntry& entry : files.motions) {
        if (entry.group != idle.toStdString())
            continue;
        if (Fw::Motion* motion = model->findMotionByName(QString::fromStdString(entry.file)))
            motion->setEventName(idle);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // As the program sets it at start: textures of the largest atlas (16384 x 16384) decode.
    QImageReader::setAllocationLimit(1024);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    const std::optional<Options> options = parse(QCoreApplication::arguments());
    if (!options) {
        usage();
        return 2;
    }

    QTemporaryDir demoFolder;
    QString path = options->model;
    if (path.isEmpty()) {
        if (!demoFolder.isValid() || (path = writeDemo(demoFolder.path())).isEmpty())
            return 1;
    }

    if (!Fw::startFramework()) {
        std::fprintf(stderr, "viza-scene: the model framework does not start\n");
        return 1;
    }

    Fw::Scene scene;
    Fw::ModelLoadManager loader;
    const Fw::ModelLoadManager::Result files = loader.load(modelFileOf(path), nullptr);
    if (!files) {
        std::fprintf(stderr, "viza-scene: %s\n", formatLoadErrors(files.error()).c_str());
        return 1;
    }
    auto* model = new Fw::Model(&scene);
    try {
        if (const auto error = model->setModelFiles(*files)) {
            std::fprintf(stderr, "viza-scene: %s\n", formatLoadErrors(*error).c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        // Building a model may throw (a damaged display-information file); it is then discarded.
        std::fprintf(stderr, "viza-scene: the model cannot be built: %s\n", e.what());
        return 1;
    }
    giveIdleEvents(model, *files);
    model->setIdleMotionEnabled(true);
    model->update(0, 60.0f);
    scene.addModel(model);

    auto* renderer = new Rendering::SceneRenderer(&scene);
    renderer->setScene(&scene);

    QQuickWindow window;
    window.setTitle(QStringLiteral("viza-scene"));
    window.setColor(QColor(58, 62, 70));
    window.resize(options->size);
    auto* item = new Rendering::RhiTextureItem(window.contentItem());
    item->setSize(options->size);
    QObject::connect(&window, &QWindow::widthChanged, item, [item](int w) { item->setWidth(w); });
    QObject::connect(&window, &QWindow::heightChanged, item, [item](int h) { item->setHeight(h); });
    item->setSceneRenderer(renderer);

    // One application frame: advance the model by the time passed, then repaint the scene.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer frameTimer;
    frameTimer.setInterval(16);
    QObject::connect(&frameTimer, &QTimer::timeout, item, [&] {
        const qint64 now = clock.nsecsElapsed();
        model->update(now - last, 60.0f);
        last = now;
        item->update();
    });

    int exitCode = 0;
    int frames = 0;
    QElapsedTimer shown;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            if (++frames == 1)
                shown.start();
            if (frames == options->frames) {
                const double seconds = static_cast<double>(shown.nsecsElapsed()) / 1e9;
                if (frames > 1 && seconds > 0.0)
                    std::fprintf(stderr, "viza-scene: %d frames at %dx%d, %.1f frames per second\n", frames,
                                 options->size.width(), options->size.height(), (frames - 1) / seconds);
                if (!options->grab.isEmpty()) {
                    const QImage picture = window.grabWindow();
                    if (picture.isNull() || !picture.save(options->grab)) {
                        std::fprintf(stderr, "viza-scene: cannot write %s\n", qPrintable(options->grab));
                        exitCode = 1;
                    }
                    QCoreApplication::exit(exitCode);
                }
            }
        },
        Qt::QueuedConnection);

    Vexalo::Orvena::Viza::reportFramesIfAsked(
        &window, [renderer = QPointer<Rendering::SceneRenderer>(renderer)] { return renderer && renderer->modelsDrawn() > 0; });
    window.show();
    frameTimer.start();
    const int result = app.exec();
    frameTimer.stop();
    delete item;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result != 0 ? result : exitCode;
}
