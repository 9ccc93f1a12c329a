// Qt Quick Test runner for the expressions-and-motions window and the expression editor panel:
// the demo character (and a second copy to switch to) live in a scene of a core that updates
// every 16 ms, with the motion and expression contexts and the options context handed to the
// test; message boxes and file dialogs are answered at once. Each run has a HOME of its own.
#include <clocale>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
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
#include "qml/TestVizaGui.h"
#include "qml/motion/ExpressionContext.h"
#include "qml/motion/MotionContext.h"
#include "qml/option/OptionContext.h"
#include "qtex/Dialogs.h"
#include "support/CopyFolder.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"

namespace {

using namespace Vexalo::Orvena;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray indented(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toJson(QJsonDocument::Indented);
}

} // namespace

// The GUI root the screens see: the key-selector record of the tests' own input context and the
// live core's options.
class MotionTestGui : public QmlTest::TestVizaGui
{
    Q_OBJECT
    Q_PROPERTY(QObject* optionContext READ optionContext CONSTANT)
public:
    QObject* optionContext() const { return options; }
    QObject* options = nullptr;
};

// What the tests ask of the program side: files to add, drops onto a screen, a second model to
// switch to, and the message boxes shown.
class MotionProbe : public QObject
{
    Q_OBJECT
public:
    MotionProbe(QString models, QString outside)
        : models(std::move(models)),
          outside(std::move(outside))
    {}

    Q_INVOKABLE QString outsideUrl(const QString& name) const
    {
        return QUrl::fromLocalFile(QDir(outside).filePath(name)).toString();
    }
    Q_INVOKABLE QString homePath(const QString& relative) const
    {
        return QDir(models).filePath(QStringLiteral("Nori/") + relative);
    }
    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }
    Q_INVOKABLE QString readText(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    Q_INVOKABLE int boxCount() const { return int(boxes.size()); }

    // Drags the files onto the middle of the item as the window system does, and drops them
    // when the drag is taken; true when both were accepted.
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

    // Both contexts follow the other copy of the demo character, or the first again.
    Q_INVOKABLE void followOther(bool other)
    {
        Viza::Model* target = other ? second : first;
        motions->setModel(target);
        expressions->setModel(target);
    }

    Viza::Qml::MotionContext* motions = nullptr;
    Viza::Qml::ExpressionContext* expressions = nullptr;
    Viza::Model* first = nullptr;
    Viza::Model* second = nullptr;
    QList<QtEx::MessageBoxRequest> boxes;

private:
    QString models;
    QString outside;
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
        QCoreApplication::setApplicationVersion(QStringLiteral("2.7.2"));
        QStandardPaths::setTestModeEnabled(true);
        Framework::startFramework();
        Viza::CoreParts::install({});
        core = std::make_unique<Viza::VizaCore>(&network);
        core->settings()->setAutoBlinkEnabled(false);

        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath(QStringLiteral("Nori")));
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath(QStringLiteral("Other")));
        const QDir away(outside.path());
        // Written as the authoring tools write them: indented, each number at a line's end or
        // before a comma.
        if (!writeFile(away.filePath(QStringLiteral("Wave.motion3.json")), indented(R"({"Version": 3,
            "Meta": {"Duration": 0.5, "Fps": 10, "Loop": true, "AreBeziersRestricted": true, "CurveCount": 1,
                     "TotalSegmentCount": 1, "TotalPointCount": 2, "UserDataCount": 0, "TotalUserDataSize": 0},
            "Curves": [{"Target": "Parameter", "Id": "ParamAngleZ", "Segments": [0, 0, 0, 0.5, 10]}]})")) ||
            !writeFile(away.filePath(QStringLiteral("Wink.exp3.json")), indented(R"({"Type": "Vexalo Expression",
            "FadeInTime": 0.25, "FadeOutTime": 0.75,
            "Parameters": [{"Id": "ParamEyeLOpen", "Value": 0, "Blend": "Multiply"}]})")) ||
            !writeFile(away.filePath(QStringLiteral("Notes.txt")), QByteArrayLiteral("not a model file\n")))
            qFatal("The files to add could not be written");

        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            probe->boxes.append(request);
            return QMessageBox::Ok;
        });
        QtEx::setOpenFilePresenter([](const QString&, const QString&) { return QString(); });

        scene = core->createScene();
        probe = std::make_unique<MotionProbe>(folder.path(), outside.path());
        probe->first = load(QStringLiteral("Nori"));
        probe->second = load(QStringLiteral("Other"));
        if (!probe->first || !probe->second)
            qFatal("The demo character did not load");
        motions = std::make_unique<Viza::Qml::MotionContext>(scene, probe->first);
        expressions = std::make_unique<Viza::Qml::ExpressionContext>(scene, probe->first);
        probe->motions = motions.get();
        probe->expressions = expressions.get();
        options = std::make_unique<Viza::Qml::OptionContext>(core.get());
        gui.options = options.get();

        // The program's frame loop, at the pace of the tests.
        clock.start();
        frames.setInterval(16);
        connect(&frames, &QTimer::timeout, this, [this] { core->update(clock.nsecsElapsed() + 1'000'000'000); });
        frames.start();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        engine->rootContext()->setContextProperty(QStringLiteral("liveMotions"), motions.get());
        engine->rootContext()->setContextProperty(QStringLiteral("liveExpressions"), expressions.get());
        engine->rootContext()->setContextProperty(QStringLiteral("liveOptions"), options.get());
        engine->rootContext()->setContextProperty(QStringLiteral("motionProbe"), probe.get());
    }

    void cleanupTestCase()
    {
        frames.stop();
        QtEx::setMessageBoxPresenter(nullptr);
        QtEx::setOpenFilePresenter(nullptr);
        gui.options = nullptr;
        options.reset();
        expressions.reset();
        motions.reset();
        probe.reset();
        core.reset();
        Viza::CoreParts::install({});
        Framework::disposeFramework();
    }

private:
    Viza::Model* load(const QString& name)
    {
        auto added = scene->addModel(QUrl::fromLocalFile(folder.filePath(name + QStringLiteral("/Nori.model3.json"))));
        Viza::Model* model = added.value_or(nullptr);
        if (model)
            model->setupUi();
        return model;
    }

    MotionTestGui gui;
    QNetworkAccessManager network;
    QTemporaryDir folder;
    QTemporaryDir outside;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    std::unique_ptr<MotionProbe> probe;
    std::unique_ptr<Viza::Qml::MotionContext> motions;
    std::unique_ptr<Viza::Qml::ExpressionContext> expressions;
    std::unique_ptr<Viza::Qml::OptionContext> options;
    QElapsedTimer clock;
    QTimer frames;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    std::setlocale(LC_NUMERIC, "C");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "motion", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "motion_screens_main.moc"
