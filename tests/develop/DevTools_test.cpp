// The developer object over a live core, its GUI root and an application engine: the F12 key,
// the window and its resource, the FPS counters of the scene windows, evaluation, the GPU
// priority steps, the CPU line, captures, the settings it passes through, the collaboration's
// forced drop and the deliberate fatal error.
#include <algorithm>
#include <chrono>
#include <csignal>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/FontManager.h"
#include "app/GpuPriority.h"
#include "app/TranslationLoader.h"
#include "app/crash/CrashHandler.h"
#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "develop/DevTools.h"
#include "framework/LogCapture.h"
#include "online/account/UrlOpener.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"

using namespace Vexalo::Orvena;
using Viza::DevTools;
using Viza::Qml::VizaGui;

namespace {

// Counts the key presses that reach it, so a test sees which ones the filter let through.
class KeyTarget : public QObject
{
public:
    int presses = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return QObject::event(event);
    }
};

// The items of a tree by name, as they are drawn (a repeater's items are children of its parent
// item, not of the repeater).
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

class DevToolsTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        FullCoreTest::SetUp();
        gui = std::make_unique<VizaGui>(core.get(), nullptr, false);
        engine = std::make_unique<QQmlApplicationEngine>();
        tools = std::make_unique<DevTools>(gui.get(), engine.get());
        engine->rootContext()->setContextProperty(QStringLiteral("devTools"), tools.get());
        previousOpener = Oidc::setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        Oidc::setUrlOpener(previousOpener);
        Viza::setGpuSchedulingSystem(nullptr);
        DevTools::setQmlFolder(QStringLiteral("qrc:/qml/develop/"));
        // The engine first: its windows bind to the developer object.
        engine.reset();
        tools.reset();
        gui.reset();
        FullCoreTest::TearDown();
    }

    void press(Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false, int key = Qt::Key_F12)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QCoreApplication::sendEvent(&keys, &event);
    }
    QQuickWindow* devToolsWindow() const
    {
        for (QObject* object : engine->rootObjects()) {
            if (object->objectName() == QLatin1String("DevTools"))
                return qobject_cast<QQuickWindow*>(object);
        }
        return nullptr;
    }
    QQuickWindow* loadWindow(const QByteArray& qml)
    {
        const qsizetype before = engine->rootObjects().size();
        engine->loadData(qml);
        if (engine->rootObjects().size() != before + 1)
            return nullptr;
        return qobject_cast<QQuickWindow*>(engine->rootObjects().last());
    }

    std::unique_ptr<VizaGui> gui;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<DevTools> tools;
    KeyTarget keys;
    QList<QUrl> opened;
    Oidc::UrlOpener previousOpener;
};

TEST_F(DevToolsTest, F12TogglesTheWindowOncePerPressWhateverTheModifiers)
{
    EXPECT_EQ(DevTools::current(), tools.get());
    QSignalSpy visibility(tools.get(), &DevTools::visibleChanged);
    press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->visible(); }, 10000));
    QQuickWindow* window = devToolsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(keys.presses, 0);
    ASSERT_GE(visibility.count(), 1);
    EXPECT_TRUE(visibility.last().at(0).toBool());

    // A held key repeats: the repeats pass on and change nothing; other keys pass too.
    press(Qt::NoModifier, true);
    press(Qt::NoModifier, true);
    press(Qt::NoModifier, false, Qt::Key_F11);
    EXPECT_TRUE(tools->visible());
    EXPECT_EQ(keys.presses, 3);

    press(Qt::ControlModifier);
    EXPECT_FALSE(tools->visible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(visibility.last().at(0).toBool());

    // The window is kept: showing it again loads nothing new.
    const qsizetype roots = engine->rootObjects().size();
    press(Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(tools->visible());
    EXPECT_EQ(devToolsWindow(), window);
    EXPECT_EQ(engine->rootObjects().size(), roots);
    EXPECT_EQ(keys.presses, 3);

    // Once the developer object is gone every key passes.
    engine->rootContext()->setContextProperty(QStringLiteral("devTools"), nullptr);
    tools.reset();
    press();
    EXPECT_EQ(keys.presses, 4);
}

TEST_F(DevToolsTest, AMissingWindowResourceIsReportedAndNothingIsLoaded)
{
    DevTools::setQmlFolder(QStringLiteral("qrc:/no/such/folder/"));
    FrameworkTest::LogCapture log;
    tools->setVisible(true);
    QTest::qWait(50);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to load DevTools"));
    EXPECT_FALSE(tools->visible());
    EXPECT_TRUE(engine->rootObjects().isEmpty());
}

TEST_F(DevToolsTest, EachSceneWindowGetsOneCounterWhileTheWindowIsOpen)
{
    QQuickWindow* scene = loadWindow("import QtQuick\nWindow { objectName: \"RootWindow7\"; width: 300; height: 200;"
                                     " visible: true; property var mainCtx: null }");
    QQuickWindow* other = loadWindow("import QtQuick\nWindow { objectName: \"Other\"; visible: true }");
    ASSERT_TRUE(scene && other);
    // Closed: no counters.
    core->createScene();
    EXPECT_TRUE(tools->fpsWindows().isEmpty());

    tools->setVisible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->visible() && !tools->fpsWindows().isEmpty(); }, 10000));
    ASSERT_EQ(tools->fpsWindows().size(), 1);
    QQuickWindow* counter = tools->fpsWindows().front();
    EXPECT_EQ(counter->property("target").value<QObject*>(), scene);
    EXPECT_EQ(counter->size(), QSize(32, 32));
    EXPECT_EQ(counter->property("fps").toInt(), 0);
    // Before a counted frame it shows 0, in red (below 15 frames a second).
    ASSERT_TRUE(QTest::qWaitForWindowExposed(counter));
    const QImage shown = counter->grabWindow();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            red += qRed(shown.pixel(x, y)) > 128 && qGreen(shown.pixel(x, y)) < 64 ? 1 : 0;
    }
    EXPECT_GT(red, 10);

    // A new scene opens counters for windows without one only.
    core->createScene();
    EXPECT_EQ(tools->fpsWindows().size(), 1);

    // A scene window that goes takes its counter with it.
    QPointer<QQuickWindow> watched = counter;
    delete scene;
    EXPECT_TRUE(tools->fpsWindows().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000));

    // Counters go when the window closes.
    QQuickWindow* later = loadWindow("import QtQuick\nWindow { objectName: \"RootWindow8\"; visible: true }");
    ASSERT_NE(later, nullptr);
    core->createScene();
    ASSERT_EQ(tools->fpsWindows().size(), 1);
    watched = tools->fpsWindows().front();
    tools->setVisible(false);
    EXPECT_TRUE(tools->fpsWindows().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000));
}

// In the interface font, Japanese and English: no header of the performance table runs into the
// next one, and the counter's number stays inside its 32 px window however many digits it has.
TEST_F(DevToolsTest, TableHeadersFitTheirColumnsAndTheCounterKeepsItsNumberInside)
{
    const QFont before = QGuiApplication::font();
    Viza::FontManager fonts;
    Viza::TranslationLoader translation;
    QQuickWindow* scene = loadWindow("import QtQuick\nWindow { objectName: \"RootWindow7\"; width: 300; height: 200;"
                                     " visible: true; property var mainCtx: null }");
    ASSERT_NE(scene, nullptr);
    tools->setVisible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return devToolsWindow() && !tools->fpsWindows().isEmpty(); }, 10000));
    QQuickWindow* window = devToolsWindow();

    for (const char* language : {"ja", "en"}) {
        translation.load(QString::fromLatin1(language));
        engine->retranslate();
        // A picture of the window lays it out as it is drawn.
        ASSERT_FALSE(window->grabWindow().isNull());
        QList<QQuickItem*> headers = itemsNamed(window->contentItem(), QStringLiteral("performanceHeader"));
        ASSERT_EQ(headers.size(), 7) << language;
        std::sort(headers.begin(), headers.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        QStringList texts;
        for (qsizetype i = 0; i < headers.size(); ++i) {
            const QString text = headers[i]->property("text").toString();
            texts.append(text);
            EXPECT_LE(headers[i]->implicitWidth(), headers[i]->width()) << language << " " << text.toStdString();
            EXPECT_GE(headers[i]->width(), 80) << language;
            if (i + 1 < headers.size()) {
                EXPECT_LE(headers[i]->x() + headers[i]->implicitWidth(), headers[i + 1]->x())
                    << language << " " << text.toStdString();
            }
        }
        if (QLatin1String(language) == QLatin1String("en")) {
            EXPECT_TRUE(texts.contains(QStringLiteral("Latest (ms)"))) << texts.join(u',').toStdString();
        }
    }
    translation.remove();
    engine->retranslate();

    QQuickWindow* counter = tools->fpsWindows().front();
    ASSERT_EQ(counter->size(), QSize(32, 32));
    const QList<QQuickItem*> texts = itemsNamed(counter->contentItem(), QStringLiteral("fpsText"));
    ASSERT_EQ(texts.size(), 1);
    QQuickItem* text = texts.front();
    // The text fills the window's content only once the window has been given its size, which a
    // loaded display server does a moment after the window is asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->width() > 0 && text->height() > 0; }, 10000))
        << text->width() << "x" << text->height();
    for (const int fps : {0, 7, 60, 144, 999}) {
        counter->setProperty("fps", fps);
        const QSizeF content(text->property("contentWidth").toReal(), text->property("contentHeight").toReal());
        ASSERT_GT(content.width(), 0) << fps;
        // Right-aligned and centred in the text item, which lies inside the window.
        const QRectF drawn(text->width() - content.width(), (text->height() - content.height()) / 2, content.width(),
                           content.height());
        const QRectF shown = text->mapRectToScene(drawn);
        EXPECT_TRUE(QRectF(0, 0, 32, 32).contains(shown)) << fps << ": " << shown.x() << "," << shown.y() << " "
                                                         << shown.width() << "x" << shown.height();
        EXPECT_LE(shown.right(), 30.01) << fps;
    }
    QGuiApplication::setFont(before);
}

TEST_F(DevToolsTest, EvaluatesProgramsAndFilesInTheApplicationsEngine)
{
    EXPECT_EQ(tools->evaluate(QStringLiteral("1+1")).toInt(), 2);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("script.js"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("var answer = 20;\nanswer + \"é\".length\n");
    file.close();
    EXPECT_EQ(tools->evaluateJs(QUrl::fromLocalFile(path)).toInt(), 21);

    FrameworkTest::LogCapture log;
    const QJSValue missing = tools->evaluateJs(QUrl::fromLocalFile(QDir(folder.path()).filePath("none.js")));
    EXPECT_TRUE(missing.isUndefined());
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to open"));
}

// The system interface with a class the test sets, counting the sets asked of it.
class FakeGpuScheduling : public Viza::GpuSchedulingSystem
{
public:
    int priorityClass = 2;
    int getStatus = 0;
    int setStatus = 0;
    int sets = 0;
    int getProcessSchedulingPriorityClass(int& value) override
    {
        if (getStatus == 0)
            value = priorityClass;
        return getStatus;
    }
    int setProcessSchedulingPriorityClass(int value) override
    {
        ++sets;
        if (setStatus == 0)
            priorityClass = value;
        return setStatus;
    }
    bool hardwareSchedulingEnabled() override { return false; }
};

TEST_F(DevToolsTest, SchedulingPriorityStepsStopAtTheEndsAndReportFailures)
{
    enum Step { Up, Down };
    const struct
    {
        const char* what;
        int start;
        int getStatus;
        int setStatus;
        Step step;
        bool changed;
        int sets;
        int end;
        const char* warning;
    } cases[] = {
        {"up from normal", 2, 0, 0, Up, true, 1, 3, nullptr},
        {"down from normal", 2, 0, 0, Down, true, 1, 1, nullptr},
        {"up at realtime", 5, 0, 0, Up, false, 0, 5, nullptr},
        {"down at idle", 0, 0, 0, Down, false, 0, 0, nullptr},
        {"a refused set", 4, 0, 87, Up, false, 1, 4, "Failed to set process priority class"},
        {"an unreadable class", 2, 5, 0, Down, false, 0, 2, "Failed to get process priority class"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto system = std::make_shared<FakeGpuScheduling>();
        system->priorityClass = c.start;
        system->getStatus = c.getStatus;
        system->setStatus = c.setStatus;
        Viza::setGpuSchedulingSystem(system);
        QSignalSpy changes(tools.get(), &DevTools::processSchedulingPriorityChanged);
        FrameworkTest::LogCapture log;
        const bool changed = c.step == Up ? tools->increaseProcessSchedulingPriority()
                                          : tools->decreaseProcessSchedulingPriority();
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(system->sets, c.sets);
        EXPECT_EQ(system->priorityClass, c.end);
        EXPECT_EQ(changes.count(), c.changed ? 1 : 0);
        if (c.warning)
            EXPECT_TRUE(log.contains(QtWarningMsg, c.warning));
        else
            EXPECT_EQ(log.count(QtWarningMsg), 0);
    }

    auto system = std::make_shared<FakeGpuScheduling>();
    Viza::setGpuSchedulingSystem(system);
    const char* names[] = {"Idle", "BelowNormal", "Normal", "AboveNormal", "High", "Realtime", "Invalid"};
    for (int value = 0; value <= 6; ++value) {
        system->priorityClass = value;
        EXPECT_EQ(tools->processSchedulingPriority(), QString::fromLatin1(names[value]));
    }
    QSignalSpy reloads(tools.get(), &DevTools::processSchedulingPriorityChanged);
    tools->reloadProcessSchedulingPriority();
    EXPECT_EQ(reloads.count(), 1);

    // This system has no such class: the name says so, with a warning.
    Viza::setGpuSchedulingSystem(nullptr);
    FrameworkTest::LogCapture log;
    EXPECT_EQ(tools->processSchedulingPriority(), QStringLiteral("Invalid"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to get process priority class"));
}

TEST_F(DevToolsTest, TheCpuLineShowsTheWorkOfTheLastSecond)
{
    QSignalSpy lines(tools.get(), &DevTools::cpuUsageChanged);
    // Busy between the ticks, handling events now and then so the ticks come.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (lines.count() < 2 && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        const auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        volatile unsigned spin = 0;
        while (std::chrono::steady_clock::now() < slice)
            spin = spin + 1;
    }
    ASSERT_GE(lines.count(), 2);
    static const QRegularExpression line(
        QStringLiteral("^CPU Usage\\(sec/min/total\\): (\\d+|---)% / (\\d+|---)% / (\\d+)%$"));
    const QRegularExpressionMatch first = line.match(lines.at(0).at(0).toString());
    const QRegularExpressionMatch second = line.match(tools->cpuUsage());
    ASSERT_TRUE(first.hasMatch()) << lines.at(0).at(0).toString().toStdString();
    ASSERT_TRUE(second.hasMatch()) << tools->cpuUsage().toStdString();
    // The sampler is the process's own, so in a run of several tests the first line seen here
    // may already follow another tool's sample; when a figure waits for its samples ("---") is
    // the sampler's own test.
    bool number = false;
    EXPECT_GT(second.captured(1).toInt(&number), 0);
    EXPECT_TRUE(number);

    // A written text is kept and announced once.
    lines.clear();
    tools->setCpuUsage(QStringLiteral("x"));
    tools->setCpuUsage(QStringLiteral("x"));
    EXPECT_EQ(lines.count(), 1);
}

TEST_F(DevToolsTest, CaptureWritesEachWindowIntoTheScreenshotFolderAndShowsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shots = QDir(folder.path()).filePath(QStringLiteral("shots"));
    core->settings()->setScreenshotDir(shots);
    QQuickWindow* window =
        loadWindow("import QtQuick\nWindow { width: 160; height: 90; visible: true; color: \"red\" }");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    tools->capture();
    const QString path = QDir(shots).filePath(QStringLiteral("capture.png"));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull()) << path.toStdString();
    EXPECT_EQ(saved.size(), window->size() * window->devicePixelRatio());
    EXPECT_EQ(QColor(saved.pixel(saved.width() / 2, saved.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    // Nothing is left beside it.
    EXPECT_EQ(QDir(shots).entryList(QDir::Files), QStringList{QStringLiteral("capture.png")});
}

TEST_F(DevToolsTest, RatesAndMaskSizeGoThroughTheSettings)
{
    Viza::Settings* settings = core->settings();
    settings->setMaskTextureSize(QSize(1024, 2048));
    QSignalSpy widths(tools.get(), &DevTools::maskWidthChanged);
    QSignalSpy heights(tools.get(), &DevTools::maskHeightChanged);
    tools->setMaskWidth(512);
    EXPECT_EQ(settings->maskTextureSize(), QSize(512, 2048));
    EXPECT_EQ(tools->maskHeight(), 2048);
    tools->setMaskHeight(256);
    EXPECT_EQ(settings->maskTextureSize(), QSize(512, 256));
    EXPECT_EQ(widths.count(), 2);
    EXPECT_EQ(heights.count(), 2);

    QSignalSpy animation(tools.get(), &DevTools::animationFpsChanged);
    settings->setAnimationFps(45);
    EXPECT_EQ(tools->animationFps(), 45);
    ASSERT_EQ(animation.count(), 1);
    EXPECT_EQ(animation.at(0).at(0).toInt(), 45);
    tools->setPhysicsFps(90);
    EXPECT_EQ(settings->physicsFps(), 90);

    QSignalSpy detail(tools.get(), &DevTools::detailLogChanged);
    tools->setDetailLog(false);
    EXPECT_EQ(detail.count(), 0);
    tools->setDetailLog(true);
    tools->setDetailLog(true);
    EXPECT_EQ(detail.count(), 1);
    tools->setDetailLog(false);
}

TEST_F(DevToolsTest, AForcedDropTellsEverySceneWindowAndTheRoomClient)
{
    QSignalSpy added(gui.get(), &VizaGui::mainContextAdded);
    core->createScene();
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.count() >= 1; }, 5000));
    ASSERT_NE(tools->photonLib(), nullptr);
    EXPECT_FALSE(tools->photonLib()->property("stateText").toString().isEmpty());

    FrameworkTest::LogCapture log;
    tools->forceDisconnect();
    const QList<Viza::Qml::MainContext*> contexts = gui->findChildren<Viza::Qml::MainContext*>();
    ASSERT_FALSE(contexts.isEmpty());
    for (Viza::Qml::MainContext* context : contexts)
        EXPECT_EQ(context->userMessage(), QStringLiteral("コラボから強制切断されました【開発用】"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Force Disconnect Server!"));

    // Without a GUI root nothing is told.
    DevTools bare(nullptr, nullptr);
    log.clear();
    bare.forceDisconnect();
    bare.dumpCollaboration();
    EXPECT_TRUE(log.all().empty());
}

TEST(DevToolsFatal, TheCrashButtonEndsTheProgramWithTheCrashHandlersReport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray crashFolder = folder.path().toLocal8Bit();
    EXPECT_EXIT(
        {
            Viza::setCrashDirectory(crashFolder.constData());
            Viza::installCrashHandler();
            DevTools tools(nullptr, nullptr);
            tools.abort();
        },
        testing::KilledBySignal(SIGABRT), "the program was ended from the developer window");
    QFile report(QDir(folder.path()).filePath(QStringLiteral("crash.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("3221226505"));
}

} // namespace
