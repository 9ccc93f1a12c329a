// The main window itself over the real GUI root and a live core, as the program makes it for
// each new scene: the questions about edited files on closing and how their answers save,
// close or keep the window (and the sign-out behind them), full screen on the shortcut in the
// active window only, the size and place kept between runs, the request to send the log after a
// crash in the first window alone, the update window on a new version, and the camera button's
// pictures and panel.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqml.h>

#include <QStandardPaths>
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "framework/LogCapture.h"
#include "framework/vizasettings/VizaSettings.h"
#include "online/FakeCredentialBackend.h"
#include "online/account/AccountManager.h"
#include "online/account/CredentialBackend.h"
#include "online/update/MaintenanceTool.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/account/AccountManagementContext.h"
#include "qml/option/GeneralShortcut.h"
#include "qml/option/OptionContext.h"
#include "qtex/Dialogs.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Qml::MainContext;
using Qml::VizaGui;

// Waits up to 20 s for a condition, as every test here does on a loaded machine.
bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

class MainWindowTest : public CoreTest
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            GTEST_SKIP() << "needs a display";
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // The window settings a test stores are its own.
        QSettings().clear();
        CoreTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath("Nori"));
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath("Second"));
        QtEx::setMessageBoxPresenter([](const QtEx::MessageBoxRequest&) { return QMessageBox::Ok; });
        previousBackend = Keychain::setCredentialBackend(
            std::make_unique<FakeCredentialBackend>(std::make_shared<FakeCredentialBackend::Shared>()));
        account = std::make_unique<AccountManager>(&network);
    }
    void TearDown() override
    {
        for (const QPointer<QQuickWindow>& window : std::as_const(windows))
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.reset();
        gui.reset();
        account.reset();
        if (previousBackend)
            Keychain::setCredentialBackend(std::move(previousBackend));
        QtEx::setMessageBoxPresenter(nullptr);
        CoreTest::TearDown();
    }

    // The root as the program makes it; each new scene then gets its window, the first one
    // marked as such.
    void start(bool crashDetected = false)
    {
        gui = std::make_unique<VizaGui>(core.get(), account.get(), crashDetected);
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", gui.get());
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(gui.get(), &VizaGui::mainContextAdded, engine.get(), [this](MainContext* context) {
            QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qml/MainWindow.qml")));
            QObject* object = component.createWithInitialProperties({
                {QStringLiteral("objectName"), QStringLiteral("RootWindow%1").arg(context->id())},
                {QStringLiteral("contextId"), context->contextName()},
                {QStringLiteral("firstWindow"), windows.isEmpty()},
            });
            auto* window = qobject_cast<QQuickWindow*>(object);
            ASSERT_NE(window, nullptr) << component.errorString().toStdString();
            QObject::connect(window, SIGNAL(closed()), window, SLOT(deleteLater()));
            windows.append(window);
        });
    }
    QQuickWindow* newWindow()
    {
        const qsizetype before = windows.size();
        Scene* scene = core->createScene();
        EXPECT_NE(scene, nullptr);
        if (windows.size() != before + 1)
            return nullptr;
        QQuickWindow* window = windows.last();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }
    MainContext* contextOf(QQuickWindow* window) const { return window->property("mainCtx").value<MainContext*>(); }
    Model* add(QQuickWindow* window, const char* name)
    {
        Model* model = contextOf(window)->addModel(
            QUrl::fromLocalFile(folder.filePath(QStringLiteral("%1/Nori.model3.json").arg(name))));
        EXPECT_NE(model, nullptr);
        return model;
    }

    // The visible dialog that the window made, titled so.
    static QQuickWindow* dialogOf(QQuickWindow* window, const QString& title)
    {
        QQuickWindow* found = nullptr;
        waitFor([&] {
            for (QQuickWindow* child : window->findChildren<QQuickWindow*>()) {
                if (child->isVisible() && child->title() == title)
                    found = child;
            }
            return found != nullptr;
        });
        return found;
    }
    static QQuickWindow* openDialog(QQuickWindow* window, const QString& title)
    {
        for (QQuickWindow* child : window->findChildren<QQuickWindow*>()) {
            if (child->isVisible() && child->title() == title)
                return child;
        }
        return nullptr;
    }
    // An item of a window by its object name, wherever it lies in the window's item tree.
    static QQuickItem* control(QQuickWindow* window, const char* name)
    {
        const QString wanted = QString::fromLatin1(name);
        QList<QQuickItem*> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == wanted)
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }
    // A press on one of a dialog's buttons, as the button reports it.
    static void press(QQuickWindow* dialog, const char* button)
    {
        QObject* target = control(dialog, button);
        ASSERT_NE(target, nullptr) << button;
        ASSERT_TRUE(QMetaObject::invokeMethod(target, "clicked"));
    }
    static bool closedWithin(QSignalSpy& spy)
    {
        return waitFor([&] { return spy.count() > 0; });
    }

    QTemporaryDir folder;
    std::unique_ptr<Keychain::CredentialBackend> previousBackend;
    std::unique_ptr<AccountManager> account;
    std::unique_ptr<VizaGui> gui;
    std::unique_ptr<QQmlEngine> engine;
    QList<QPointer<QQuickWindow>> windows;
};

const QString saveTitle = QStringLiteral("保存確認");

// One edited main model: the question names it, and each answer does its own thing.
TEST_F(MainWindowTest, TheQuestionAboutTheEditedModelSavesClosesOrKeepsTheWindow)
{
    const struct
    {
        const char* button;
        bool saved;
        bool closed;
    } cases[] = {
        {"acceptButton", true, true},
        {"rejectButton", false, true},
        {"cancelButton", false, false},
    };
    start();
    for (const auto& answer : cases) {
        SCOPED_TRACE(answer.button);
        QPointer<QQuickWindow> window = newWindow();
        ASSERT_TRUE(window);
        Model* model = add(window, "Nori");
        ASSERT_NE(model, nullptr);
        model->vizaSettings()->setEdited(true);
        ASSERT_TRUE(contextOf(window)->editedDocument());
        QSignalSpy closed(window.data(), SIGNAL(closed()));

        window->close();
        QQuickWindow* dialog = dialogOf(window, saveTitle);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(control(dialog, "message")->property("text").toString(),
                  QStringLiteral("モデルが編集されました。\n閉じる前に\"%1\"の変更を保存しますか？")
                      .arg(contextOf(window)->modelName()));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(closed.count(), 0);

        press(dialog, answer.button);
        if (answer.closed) {
            ASSERT_TRUE(closedWithin(closed));
            EXPECT_EQ(closed.count(), 1);
            EXPECT_EQ(model->isVizaJsonEdited(), !answer.saved);
            ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
            continue;
        }
        // Kept: the window stays and asks again at the next close.
        QTest::qWait(100);
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(model->isVizaJsonEdited());
        EXPECT_EQ(openDialog(window, saveTitle), nullptr);
        window->close();
        QQuickWindow* again = dialogOf(window, saveTitle);
        ASSERT_NE(again, nullptr);
        press(again, "rejectButton");
        ASSERT_TRUE(closedWithin(closed));
    }
}

// Another model's file (not the current model's) is named by its file and saved by its id.
TEST_F(MainWindowTest, TheQuestionAboutAnotherModelsFileSavesThatFile)
{
    start();
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    Model* other = add(window, "Second");
    Model* current = add(window, "Nori");
    ASSERT_TRUE(other && current);
    core->scenes().first()->setCurrentModel(current);
    EXPECT_FALSE(window->title().endsWith('*')) << window->title().toStdString();
    other->vizaSettings()->setEdited(true);
    ASSERT_FALSE(contextOf(window)->editedDocument());
    // The title tells of every model's edits, not only the current one's.
    EXPECT_TRUE(waitFor([&] { return window->title().endsWith('*'); })) << window->title().toStdString();
    const QString message = contextOf(window)->editedVizaSettingsMessages().value(0);
    QSignalSpy closed(window, SIGNAL(closed()));

    window->close();
    QQuickWindow* dialog = dialogOf(window, saveTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(control(dialog, "message")->property("text").toString(),
              QStringLiteral("ファイルが編集されました。\n閉じる前に\"%1\"を保存しますか？").arg(message));
    press(dialog, "acceptButton");
    ASSERT_TRUE(closedWithin(closed));
    EXPECT_FALSE(other->isVizaJsonEdited());
}

// An edited model that leaves the scene takes its mark out of the title.
TEST_F(MainWindowTest, TheTitleLosesItsMarkWithTheEditedModel)
{
    start();
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    Model* other = add(window, "Second");
    Model* current = add(window, "Nori");
    ASSERT_TRUE(other && current);
    Scene* scene = core->scenes().first();
    scene->setCurrentModel(current);
    other->vizaSettings()->setEdited(true);
    ASSERT_TRUE(waitFor([&] { return window->title().endsWith('*'); }));
    ASSERT_TRUE(scene->removeModel(other));
    EXPECT_TRUE(waitFor([&] { return !window->title().endsWith('*'); })) << window->title().toStdString();
}

// Several edited files: one box each; nothing ticked saves nothing and keeps the question, the
// ticked ones are saved and the window closes.
TEST_F(MainWindowTest, SeveralEditedFilesAreSavedAsTicked)
{
    start();
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    Model* first = add(window, "Nori");
    Model* second = add(window, "Second");
    ASSERT_TRUE(first && second);
    first->vizaSettings()->setEdited(true);
    second->vizaSettings()->setEdited(true);
    const QList<int> ids = contextOf(window)->editedVizaSettingsIds();
    ASSERT_EQ(ids.size(), 2);
    QSignalSpy closed(window, SIGNAL(closed()));

    window->close();
    QQuickWindow* dialog = dialogOf(window, saveTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("items").toStringList(), contextOf(window)->editedVizaSettingsMessages());
    EXPECT_EQ(dialog->property("tooltips").toStringList(), contextOf(window)->editedVizaSettingsFiles());

    FrameworkTest::LogCapture log;
    dialog->setProperty("checkList", QVariantList{false, false});
    press(dialog, "acceptButton");
    QTest::qWait(100);
    EXPECT_TRUE(log.contains(QtDebugMsg, "No selection!"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(first->isVizaJsonEdited() && second->isVizaJsonEdited());

    // Only the row of the first edited file ticked.
    Model* firstListed = ids[0] == static_cast<int>(first->id()) ? first : second;
    Model* secondListed = firstListed == first ? second : first;
    dialog->setProperty("checkList", QVariantList{true, false});
    press(dialog, "acceptButton");
    ASSERT_TRUE(closedWithin(closed));
    EXPECT_FALSE(firstListed->isVizaJsonEdited());
    EXPECT_TRUE(secondListed->isVizaJsonEdited());
}

// A sign-out closes the windows through their questions: an answer lets it go on, cancelling a
// question cancels the sign-out too.
TEST_F(MainWindowTest, AnsweringTheQuestionLetsTheSignOutGoOnAndCancellingItStopsIt)
{
    const struct
    {
        int edited; // 1: the single question, 2: the question with boxes
        const char* button;
        bool signedOut;
    } cases[] = {
        {1, "acceptButton", true}, {1, "rejectButton", true}, {1, "cancelButton", false},
        {2, "acceptButton", true}, {2, "rejectButton", true}, {2, "cancelButton", false},
    };
    start();
    for (const auto& answer : cases) {
        SCOPED_TRACE(testing::Message() << answer.edited << " " << answer.button);
        QPointer<QQuickWindow> window = newWindow();
        ASSERT_TRUE(window);
        Model* first = add(window, "Nori");
        ASSERT_NE(first, nullptr);
        first->vizaSettings()->setEdited(true);
        if (answer.edited == 2) {
            Model* second = add(window, "Second");
            ASSERT_NE(second, nullptr);
            second->vizaSettings()->setEdited(true);
        }
        QSignalSpy loggedOut(account.get(), &AccountManager::loggedOut);

        gui->account()->logOut();
        QQuickWindow* dialog = dialogOf(window, saveTitle);
        ASSERT_NE(dialog, nullptr);
        press(dialog, answer.button);
        if (answer.signedOut) {
            ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
            EXPECT_TRUE(waitFor([&] { return loggedOut.count() == 1; }));
            continue;
        }
        // Kept, and closing it later signs nobody out.
        QTest::qWait(100);
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(openDialog(window, saveTitle), nullptr);
        window->close();
        QQuickWindow* again = dialogOf(window, saveTitle);
        ASSERT_NE(again, nullptr);
        press(again, "rejectButton");
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
        QTest::qWait(100);
        EXPECT_EQ(loggedOut.count(), 0);
    }
}

// The full-screen shortcut acts on the active window alone; a fixed size is lifted in full
// screen and fixed again afterwards.
TEST_F(MainWindowTest, FullScreenLiftsAFixedSizeOnlyInTheActiveWindow)
{
    {
        QSettings stored;
        stored.setValue(QStringLiteral("mainWindow/sizeFixed"), true);
    }
    start();
    QQuickWindow* active = newWindow();
    QQuickWindow* other = newWindow();
    ASSERT_TRUE(active && other);
    active->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(active));
    Qml::GeneralShortcut* shortcut = gui->optionContext()->generalShortcut();
    ASSERT_NE(shortcut, nullptr);
    const auto sizeFixed = [&] { return active->property("sizeFixed").toBool(); };
    ASSERT_TRUE(sizeFixed());

    emit shortcut->maximizeWindowExecuted();
    ASSERT_TRUE(waitFor([&] { return active->visibility() == QWindow::FullScreen; }));
    EXPECT_FALSE(sizeFixed());
    EXPECT_FALSE(other->property("sizeFixed").toBool()); // one stored switch for every window
    EXPECT_NE(other->visibility(), QWindow::FullScreen);

    emit shortcut->maximizeWindowExecuted();
    ASSERT_TRUE(waitFor([&] { return active->visibility() == QWindow::Windowed; }));
    EXPECT_TRUE(sizeFixed());
    EXPECT_NE(other->visibility(), QWindow::FullScreen);
}

// The window opens where and as large as it was; a new size is stored without the frame, and
// the place when the window goes.
TEST_F(MainWindowTest, TheStoredPlaceAndSizeComeBackAndChangesAreStored)
{
    {
        QSettings stored;
        stored.setValue(QStringLiteral("mainWindow/x"), 130);
        stored.setValue(QStringLiteral("mainWindow/y"), 90);
        stored.setValue(QStringLiteral("mainWindow/width"), 800);
        stored.setValue(QStringLiteral("mainWindow/height"), 500);
        stored.setValue(QStringLiteral("mainWindow/locked"), true);
    }
    start();
    QPointer<QQuickWindow> window = newWindow();
    ASSERT_TRUE(window);
    const int frameWidth = window->property("frameAdditionalWidth").toInt();
    const int frameHeight = window->property("frameAdditionalHeight").toInt();
    EXPECT_EQ(window->width(), 800 + frameWidth);
    EXPECT_EQ(window->height(), 500 + frameHeight);
    EXPECT_EQ(window->x(), 130);
    EXPECT_EQ(window->y(), 90);
    QObject* screen = control(window, "mainScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->property("locked").toBool());

    window->resize(900 + frameWidth, 600 + frameHeight);
    window->setPosition(210, 160);
    // The window follows once the X server has placed it; the size it stores is the content's.
    QQmlExpression storedSize(qmlContext(window), window,
                              QStringLiteral("XWSettings.mainWindow.width + 'x' + XWSettings.mainWindow.height"));
    ASSERT_TRUE(
        waitFor([&] { return storedSize.evaluate().toString() == QStringLiteral("900x600") && window->x() == 210; }));
    screen->setProperty("locked", false);
    window->close();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    QCoreApplication::processEvents();
    engine.reset(); // the settings go with their engine and write what they still hold

    QSettings stored;
    EXPECT_EQ(stored.value(QStringLiteral("mainWindow/width")).toInt(), 900);
    EXPECT_EQ(stored.value(QStringLiteral("mainWindow/height")).toInt(), 600);
    EXPECT_EQ(stored.value(QStringLiteral("mainWindow/x")).toInt(), 210);
    EXPECT_EQ(stored.value(QStringLiteral("mainWindow/y")).toInt(), 160);
    EXPECT_FALSE(stored.value(QStringLiteral("mainWindow/locked")).toBool());
}

// After a crash the first window asks to send the log, and its one button sends it; a second
// window asks nothing and shows no tips; without a crash nothing is asked.
TEST_F(MainWindowTest, OnlyTheFirstWindowAfterACrashAsksToSendTheLog)
{
    const QString title = QStringLiteral("ログ送信のお願い");
    start(true);
    FrameworkTest::LogCapture log;
    QQuickWindow* first = newWindow();
    ASSERT_NE(first, nullptr);
    QQuickWindow* question = dialogOf(first, title);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->width(), 640);
    // Sized to its message as the window lays it out, on any screen.
    QObject* message = control(question, "message");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(waitFor([&] {
        return message->property("height").toReal() == question->property("mainTextHeight").toReal();
    }));
    EXPECT_EQ(question->height(), qRound(question->property("totalHeight").toReal()));
    EXPECT_LT(question->height(), 1000);
    const QString text = message->property("text").toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[N000] 前回のセッションでアプリが異常終了しました。<br/>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("③ 提供いただいたログ情報")));
    EXPECT_FALSE(control(question, "rejectButton")->property("visible").toBool());
    EXPECT_EQ(control(question, "acceptButton")->property("text").toString(), QStringLiteral("同意して送信する"));

    QQuickWindow* second = newWindow();
    ASSERT_NE(second, nullptr);
    QTest::qWait(200);
    EXPECT_EQ(openDialog(second, title), nullptr);
    QObject* tips = control(second, "mainScreen")->property("tipsOverlay").value<QObject*>();
    ASSERT_NE(tips, nullptr);
    EXPECT_FALSE(tips->property("visible").toBool());

    // Consent reaches the crash upload, which finds no logs to send in this home (and so sends
    // nothing anywhere).
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/log"))
        .removeRecursively();
    press(question, "acceptButton");
    EXPECT_TRUE(
        waitFor([&] { return log.contains(QtWarningMsg, "OptionContext::uploadCrashLog: log directory not found."); }));
    EXPECT_TRUE(waitFor([&] { return !question->isVisible(); }));
}

TEST_F(MainWindowTest, WithoutACrashTheFirstWindowAsksNothing)
{
    start(false);
    QQuickWindow* first = newWindow();
    ASSERT_NE(first, nullptr);
    QTest::qWait(200);
    EXPECT_EQ(openDialog(first, QStringLiteral("ログ送信のお願い")), nullptr);
}

// A newer version opens the update window by itself, also when it was announced before the
// window was made, and gives it the main window as its owner.
TEST_F(MainWindowTest, ANewVersionOpensTheUpdateWindowByItself)
{
    {
        QSettings stored;
        stored.setValue(QStringLiteral("updateWindow/skipVersion"), QStringLiteral("2.7.9"));
    }
    start();
    ASSERT_NE(core->maintenanceTool(), nullptr);
    emit core->maintenanceTool()->latestVersionAvailableChanged(true);
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    QQuickWindow* update = dialogOf(window, QStringLiteral("アップデート情報"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->transientParent(), window);
    QObject* settingsButton = control(window, "settingsButton");
    ASSERT_NE(settingsButton, nullptr);
    EXPECT_TRUE(settingsButton->property("notify").toBool());
}

// The version the user skipped opens nothing; the menu's mark still tells of it.
TEST_F(MainWindowTest, ASkippedVersionOpensNoUpdateWindow)
{
    start();
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    QObject* settingsButton = control(window, "settingsButton");
    ASSERT_NE(settingsButton, nullptr);
    EXPECT_FALSE(settingsButton->property("notify").toBool());
    // The tool names no version here, and nothing skipped is the same empty text.
    emit core->maintenanceTool()->latestVersionAvailableChanged(true);
    EXPECT_TRUE(waitFor([&] { return settingsButton->property("notify").toBool(); }));
    QTest::qWait(200);
    EXPECT_EQ(openDialog(window, QStringLiteral("アップデート情報")), nullptr);
}

// The camera button's picture: the tracking source's, in its hover form under the pointer and
// its active form while the camera menu is open.
TEST_F(MainWindowTest, TheCameraButtonTakesItsHoverAndActivePictures)
{
    start();
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    auto* button = control(window, "cameraButton");
    ASSERT_NE(button, nullptr);
    const auto picture = [&] { return QUrl(button->property("imageSource").toString()).fileName(); };
    EXPECT_EQ(picture(), QStringLiteral("no_camera.svg"));
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseMove(window, centre);
    EXPECT_TRUE(waitFor([&] { return picture() == QStringLiteral("no_camera_hover.svg"); })) << picture().toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked", Q_ARG(QVariant, QVariant())));
    EXPECT_TRUE(waitFor([&] { return picture() == QStringLiteral("no_camera_active.svg"); }))
        << picture().toStdString();
}

// The shortcut that opens the camera window works in the active window, also before its menu was
// ever open.
TEST_F(MainWindowTest, TheCameraWindowsShortcutOpensItBeforeTheMenuEverOpened)
{
    start();
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    emit gui->optionContext()->generalShortcut()->openCameraWindowExecuted();
    QQuickWindow* camera = nullptr;
    EXPECT_TRUE(waitFor([&] {
        for (QWindow* top : QGuiApplication::topLevelWindows()) {
            if (top->isVisible() && top->title().startsWith(QStringLiteral("カメラ")))
                camera = qobject_cast<QQuickWindow*>(top);
        }
        return camera != nullptr;
    }));
}

// What the first frame does not show is made when it is first opened: the camera menu's
// contents, and the colour pickers behind the effect layers' swatches.
TEST_F(MainWindowTest, TheCameraMenuAndTheColourPickersAreMadeWhenFirstOpened)
{
    start();
    QQuickWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    // Every object under the window, through the object tree (popups that never opened are in
    // no item tree) and the item tree.
    const auto named = [&](const QString& name) {
        QSet<QObject*> seen;
        QList<QObject*> pending{window};
        int count = 0;
        while (!pending.isEmpty()) {
            QObject* object = pending.takeFirst();
            if (seen.contains(object))
                continue;
            seen.insert(object);
            count += object->objectName() == name ? 1 : 0;
            pending.append(object->children());
            if (auto* item = qobject_cast<QQuickItem*>(object))
                for (QQuickItem* child : item->childItems())
                    pending.append(child);
        }
        return count;
    };
    EXPECT_GT(named(QStringLiteral("swatch")), 0);
    EXPECT_EQ(named(QStringLiteral("picker")), 0);
    EXPECT_EQ(named(QStringLiteral("cameraSettings")), 0);
    // The effect registry knows every effect by its list; it made only the colour correction's
    // layers, which every stack draws, and none of the effects no stack has.
    QQmlComponent probe(engine.get());
    probe.setData("import QtQml\nimport \"qrc:/qml/effect\"\nQtObject {\n"
                  "    function made(id) { return LayerFactory.effectMap[id].described }\n}\n",
                  QUrl(QStringLiteral("qrc:/test/Probe.qml")));
    std::unique_ptr<QObject> registry(probe.create());
    ASSERT_TRUE(registry) << probe.errorString().toStdString();
    const auto made = [&](const char* id) {
        QVariant result;
        QMetaObject::invokeMethod(registry.get(), "made", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, QString::fromLatin1(id)));
        return result.toBool();
    };
    EXPECT_TRUE(made("Colorize"));
    for (const char* id : {"Glow", "Snow", "EditableParticle", "MirrorBall"})
        EXPECT_FALSE(made(id)) << id;

    auto* button = control(window, "cameraButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked", Q_ARG(QVariant, QVariant())));
    EXPECT_TRUE(waitFor([&] { return named(QStringLiteral("cameraSettings")) == 1; }));
    QQuickItem* menu = control(window, "cameraSettings");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_GT(menu->height(), 100);
    EXPECT_EQ(menu->height(), menu->implicitHeight());
}

} // namespace
