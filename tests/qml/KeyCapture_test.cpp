// Capturing a hotkey: the program's key selector and text field in a window, keys and buttons
// delivered to the window as the window system delivers them, through the hotkeys manager and
// the input settings to the selector's select().
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "actions/Hotkey.h"
#include "actions/HotkeysManager.h"
#include "core/CoreFixture.h"
#include "keyevent/DefaultKeyEventHandler.h"
#include "qml/VizaGui.h"
#include "qml/input/InputSettings.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::Qml::VizaGui;

// The GUI root that the components of the window under test reach as the program's singleton.
QPointer<VizaGui> currentGui;

void registerGui()
{
    static const int type = qmlRegisterSingletonType<VizaGui>(
        "XWContext", 1, 0, "VizaGui", [](QQmlEngine*, QJSEngine*) -> VizaGui* {
            QJSEngine::setObjectOwnership(currentGui.data(), QJSEngine::CppOwnership);
            return currentGui.data();
        });
    (void)type;
}

constexpr const char* windowSource = R"(
import QtQuick
import XWContext
Window {
    width: 400
    height: 240
    visible: true
    property alias selector: selector
    property alias field: field
    XWNativeKeySelector { id: selector; x: 20; y: 20 }
    XWTextField { id: field; x: 20; y: 120; width: 200 }
}
)";

class KeyCapture : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gui = std::make_unique<VizaGui>(core.get(), nullptr, false);
        currentGui = gui.get();
        registerGui();
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData(windowSource, QUrl(QStringLiteral("qrc:/KeyCaptureTest.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        selector = window->property("selector").value<QQuickItem*>();
        field = window->property("field").value<QQuickItem*>();
        ASSERT_TRUE(selector && field);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        hotkeys = core->hotkeysManager();
    }
    void TearDown() override
    {
        window.reset();
        engine.reset();
        gui.reset();
        CoreTest::TearDown();
    }

    void capture()
    {
        selector->forceActiveFocus();
        ASSERT_EQ(gui->input()->activeObject(), selector);
        ASSERT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::KeySelector);
    }
    // A press and release on the window, as the window system gives it.
    void click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at)
    {
        QTest::mousePress(window.get(), button, modifiers, at);
        QTest::mouseRelease(window.get(), button, modifiers, at);
    }
    QPoint insideSelector() const { return selector->mapToScene(QPointF(10, 10)).toPoint(); }

    std::unique_ptr<VizaGui> gui;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* selector = nullptr;
    QQuickItem* field = nullptr;
    Viza::HotkeysManager* hotkeys = nullptr;
};

} // namespace

TEST_F(KeyCapture, TheSelectorReceivesTheCombinationButNoModifierAlone)
{
    QObject owner;
    Viza::Hotkey* ctrlK = hotkeys->registerHotkey((Qt::ControlModifier | Qt::Key_K).toCombined(), &owner);
    ctrlK->setBackgroundEnabled(false);
    QSignalSpy fired(ctrlK, &Viza::Hotkey::pressed);
    capture();
    QSignalSpy selected(selector, SIGNAL(selected(QString)));

    QTest::keyPress(window.get(), Qt::Key_Control);
    EXPECT_EQ(selected.count(), 0);
    QTest::keyPress(window.get(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyRelease(window.get(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyRelease(window.get(), Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), "Ctrl+K");
    EXPECT_EQ(fired.count(), 0);
    // Capture goes on until the selector loses the focus; Escape is a key like any other.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toString(), "Esc");
    EXPECT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::KeySelector);
}

TEST_F(KeyCapture, AClickOutsideTheSelectorEndsTheCaptureAndSelectsNothing)
{
    capture();
    QSignalSpy selected(selector, SIGNAL(selected(QString)));
    click(Qt::RightButton, Qt::NoModifier, QPoint(350, 200));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_FALSE(selector->hasActiveFocus());
    EXPECT_EQ(gui->input()->activeObject(), nullptr);
    EXPECT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::Normal);
}

TEST_F(KeyCapture, AClickInsideSelectsTheButtonOnlyWhereMouseInputIsAccepted)
{
    capture();
    QSignalSpy selected(selector, SIGNAL(selected(QString)));
    ASSERT_FALSE(selector->property("acceptMouseInput").toBool());
    click(Qt::RightButton, Qt::ShiftModifier, insideSelector());
    EXPECT_EQ(selected.count(), 0);

    selector->setProperty("acceptMouseInput", true);
    capture();
    click(Qt::RightButton, Qt::ShiftModifier, insideSelector());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), "Shift+RightMouseButton");
}

TEST_F(KeyCapture, HotkeysAreSilentWhileATextFieldHasTheFocus)
{
    QObject owner;
    Viza::Hotkey* k = hotkeys->registerHotkey(Qt::Key_K, &owner);
    k->setBackgroundEnabled(false);
    QSignalSpy fired(k, &Viza::Hotkey::pressed);
    field->forceActiveFocus();
    ASSERT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::TextField);
    QTest::keyClick(window.get(), Qt::Key_K, Qt::NoModifier);
    EXPECT_EQ(fired.count(), 0);
    EXPECT_EQ(field->property("text").toString(), "k");

    // Away from the field the same key fires again.
    field->setFocus(false);
    EXPECT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::Normal);
    QTest::keyClick(window.get(), Qt::Key_K, Qt::NoModifier);
    EXPECT_EQ(fired.count(), 1);
}

// The capture belongs to the input settings, not to the focus: a holder folded away gives it
// up even while the keyboard is elsewhere.
TEST_F(KeyCapture, AHolderFoldedAwayWhileTheFocusIsElsewhereEndsTheCapture)
{
    field->forceActiveFocus();
    field->setFocus(false);
    ASSERT_FALSE(selector->hasActiveFocus());
    gui->input()->setActiveKeySelector(selector);
    ASSERT_EQ(gui->input()->activeObject(), selector);
    ASSERT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::KeySelector);

    selector->setVisible(false);
    EXPECT_EQ(gui->input()->activeObject(), nullptr);
    EXPECT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::Normal);
}

// However the selector goes, the keyboard goes back to the shortcuts.
struct SelectorGoes
{
    const char* way;
    void (*go)(QQuickWindow& window, QQuickItem*& selector, QQuickItem& field);
};
void PrintTo(const SelectorGoes& c, std::ostream* os)
{
    *os << c.way;
}

class KeyCaptureEnds : public KeyCapture, public testing::WithParamInterface<SelectorGoes>
{};

TEST_P(KeyCaptureEnds, HoweverTheSelectorGoes)
{
    QObject owner;
    Viza::Hotkey* f3 = hotkeys->registerHotkey(Qt::Key_F3, &owner);
    f3->setBackgroundEnabled(false);
    QSignalSpy fired(f3, &Viza::Hotkey::pressed);
    capture();
    QTest::keyClick(window.get(), Qt::Key_F7);
    ASSERT_EQ(fired.count(), 0);

    GetParam().go(*window, selector, *field);
    EXPECT_EQ(gui->input()->activeObject(), nullptr);
    EXPECT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::Normal);

    // The window shown again: the key fires, and a selector shown again does not capture.
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    if (selector)
        selector->setVisible(true);
    EXPECT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::Normal);
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(fired.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, KeyCaptureEnds,
    testing::Values(
        SelectorGoes{"WindowClosed", [](QQuickWindow& w, QQuickItem*&, QQuickItem&) { w.close(); }},
        SelectorGoes{"CardFolded", [](QQuickWindow&, QQuickItem*& s, QQuickItem&) { s->setVisible(false); }},
        SelectorGoes{"Destroyed",
                     [](QQuickWindow&, QQuickItem*& s, QQuickItem&) {
                         delete s;
                         s = nullptr;
                     }},
        SelectorGoes{"FocusTakenAway", [](QQuickWindow&, QQuickItem*& s, QQuickItem&) { s->setFocus(false); }},
        SelectorGoes{"TakenOutOfTheWindow",
                     [](QQuickWindow&, QQuickItem*& s, QQuickItem&) { s->setParentItem(nullptr); }}),
    [](const testing::TestParamInfo<SelectorGoes>& info) { return std::string(info.param.way); });

TEST_F(KeyCapture, AnotherWindowOfTheProgramTakingTheFocusEndsTheCapture)
{
    capture();
    QQuickWindow other;
    other.resize(200, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(gui->input()->activeObject(), nullptr);
    EXPECT_EQ(hotkeys->selectionMode(), Viza::HotkeysManager::Normal);
}

namespace {

constexpr const char* controlsSource = R"(
import QtQuick
import XWContext
Window {
    width: 400
    height: 300
    visible: true
    property alias combo: combo
    property alias input: input
    property alias first: first
    property alias second: second
    XWComboBox { id: combo; x: 20; y: 20; textModel: ["one", "two"] }
    TextInput { id: input; x: 20; y: 100; width: 200; height: 24 }
    Item { id: first; x: 20; y: 160; width: 20; height: 20; activeFocusOnTab: true }
    Item { id: second; x: 60; y: 160; width: 20; height: 20; activeFocusOnTab: true }
}
)";

// The keys of a window reach the hotkeys as the program's application object passes them on:
// each delivered, then reported with what the window made of it.
class WindowKeys : public KeyCapture
{
protected:
    void SetUp() override
    {
        KeyCapture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KeyEvent::DefaultKeyEventHandler::setDeliveriesReported(true);
        QQmlComponent component(engine.get());
        component.setData(controlsSource, QUrl(QStringLiteral("qrc:/WindowKeysTest.qml")));
        controls.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_NE(controls, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controls.get()));
        controls->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controls.get()));
    }
    void TearDown() override
    {
        KeyEvent::DefaultKeyEventHandler::setDeliveriesReported(false);
        controls.reset();
        KeyCapture::TearDown();
    }
    QQuickItem* item(const char* name) const { return controls->property(name).value<QQuickItem*>(); }
    void deliver(QEvent::Type type, Qt::Key key, const QString& text = QString())
    {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(controls.get(), &e);
        KeyEvent::DefaultKeyEventHandler::reportDelivery(controls.get(), &e);
    }
    void type(Qt::Key key, const QString& text = QString())
    {
        deliver(QEvent::KeyPress, key, text);
        deliver(QEvent::KeyRelease, key, text);
    }

    std::unique_ptr<QQuickWindow> controls;
};

} // namespace

// Escape that closes a drop-down, a letter typed into a field: the key is the window's and
// fires no hotkey. Escape with nothing open and Tab moving the focus fire theirs.
TEST_F(WindowKeys, AKeyAControlUsesFiresNoHotkey)
{
    QObject owner;
    QSignalSpy escape(hotkeys->registerHotkey(Qt::Key_Escape, &owner), &Viza::Hotkey::pressed);
    QSignalSpy k(hotkeys->registerHotkey(Qt::Key_K, &owner), &Viza::Hotkey::pressed);
    QSignalSpy tab(hotkeys->registerHotkey(Qt::Key_Tab, &owner), &Viza::Hotkey::pressed);

    QQuickItem* combo = item("combo");
    QObject* popup = combo->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(controls.get(), Qt::LeftButton, Qt::NoModifier,
                      combo->mapToScene(QPointF(combo->width() / 2, combo->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 10000));
    type(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 10000))
        << "Escape did not close the drop-down";
    EXPECT_EQ(escape.count(), 0) << "the drop-down's Escape also fired the hotkey";
    controls->contentItem()->forceActiveFocus();
    type(Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1) << "Escape with nothing to close fired no hotkey";

    item("input")->forceActiveFocus();
    type(Qt::Key_K, QStringLiteral("k"));
    EXPECT_EQ(item("input")->property("text").toString(), "k");
    EXPECT_EQ(k.count(), 0) << "a letter typed into the field fired its hotkey";

    item("first")->forceActiveFocus();
    type(Qt::Key_Tab);
    EXPECT_TRUE(item("second")->hasActiveFocus()) << "Tab did not move the focus";
    EXPECT_EQ(tab.count(), 1) << "Tab moving the focus fired no hotkey";
}
