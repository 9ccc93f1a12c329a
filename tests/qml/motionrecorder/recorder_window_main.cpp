// Qt Quick Test runner for the motion recorder window: the demo character lives in a scene of a
// core that updates every 16 ms, with the scene's recorder context handed to the tests, and a
// probe that drops files on the window and makes takes of a chosen length. Each run has a HOME
// of its own.
#include <clocale>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Parameter.h"
#include "qml/TestVizaGui.h"
#include "qml/motionrecorder/MotionRecorderContext.h"
#include "qtex/Dialogs.h"
#include "support/CopyFolder.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"

namespace {
using namespace Vexalo::Orvena;
}

class RecorderProbe : public QObject
{
    Q_OBJECT
public:
    // Drags the URLs onto the middle of the item as the window system does and drops them when
    // the drag is taken; true when both were accepted.
    Q_INVOKABLE bool drop(QObject* target, const QStringList& urls)
    {
        auto* item = qobject_cast<QQuickItem*>(target);
        if (!item || !item->window())
            return false;
        QMimeData mime;
        QList<QUrl> list;
        for (const QString& url : urls)
            list.append(QUrl(url));
        mime.setUrls(list);
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item->window(), &enter);
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(item->window(), &leave);
            return false;
        }
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item->window(), &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item->window(), &drop);
        return drop.isAccepted();
    }

    // A take of the given length, a sample every 16 ms of the recorder's own clock, with the
    // head turning; the core's frames go on meanwhile.
    Q_INVOKABLE void recordTake(int lengthMs)
    {
        context->setClockForTesting([this] { return fakeNs; });
        context->start();
        for (qint64 t = 0; t <= lengthMs; t += 16) {
            fakeNs += 16'000'000;
            model->parameter(QStringLiteral("ParamAngleX"))->setValue(static_cast<float>((t / 16) % 60 - 30));
            emit core->updated();
        }
        context->stop();
        context->setClockForTesting(nullptr);
    }
    Q_INVOKABLE bool overridden(const QString& id) const
    {
        Framework::Parameter* parameter = model->parameter(id);
        return parameter && parameter->hasOverrideValue();
    }

    Viza::VizaCore* core = nullptr;
    Viza::Model* model = nullptr;
    Viza::Qml::MotionRecorderContext* context = nullptr;
    qint64 fakeNs = 1'000'000'000;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        viza_test::drawWindowsAsTheProgramDoes();
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        QStandardPaths::setTestModeEnabled(true);
        Framework::startFramework();
        Viza::CoreParts::install({});
        core = std::make_unique<Viza::VizaCore>(&network);
        core->settings()->setAutoBlinkEnabled(false);
        core->settings()->setAnimationFps(30);
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath(QStringLiteral("Nori")));
        QtEx::setOpenFilePresenter([](const QString&, const QString&) { return QString(); });
        QtEx::setSaveFileUrlPresenter([](const QString&, const QUrl&) { return QUrl(); });
        scene = core->createScene();
        auto added = scene->addModel(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Nori/Nori.model3.json"))));
        Viza::Model* model = added.value_or(nullptr);
        if (!model)
            qFatal("The demo character did not load");
        model->setupUi();
        context = std::make_unique<Viza::Qml::MotionRecorderContext>(core.get(), static_cast<quint64>(scene->id()));
        probe.core = core.get();
        probe.model = model;
        probe.context = context.get();
        clock.start();
        frames.setInterval(16);
        connect(&frames, &QTimer::timeout, this, [this] { core->update(clock.nsecsElapsed() + 1'000'000'000); });
        frames.start();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        engine->rootContext()->setContextProperty(QStringLiteral("recorder"), context.get());
        engine->rootContext()->setContextProperty(QStringLiteral("recorderProbe"), &probe);
    }

    void cleanupTestCase()
    {
        frames.stop();
        QtEx::setOpenFilePresenter(nullptr);
        QtEx::setSaveFileUrlPresenter(nullptr);
        context.reset();
        core.reset();
        Viza::CoreParts::install({});
        Framework::disposeFramework();
    }

private:
    QmlTest::TestVizaGui gui;
    QNetworkAccessManager network;
    QTemporaryDir folder;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    std::unique_ptr<Viza::Qml::MotionRecorderContext> context;
    RecorderProbe probe;
    QElapsedTimer clock;
    QTimer frames;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    std::setlocale(LC_NUMERIC, "C");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "motionrecorder", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "recorder_window_main.moc"
