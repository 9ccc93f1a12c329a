#include "actions/HotkeysManager.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QMultiHash>
#include <QPointer>

#include "actions/Hotkey.h"
#include "framework/util/HotkeyText.h"
#include "keyevent/DefaultKeyEventHandler.h"
#include "keyevent/KeyEventManager.h"
#include "keyevent/windows/NativeKeyEventHandler.h"

namespace Vexalo::Orvena::Viza {
namespace {

constexpr int keyMask = 0x01FFFFFF;

int modifierForKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return 0;
    }
}

int mouseButtonToKeyCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 0x01F00001;
    case Qt::RightButton: return 0x01F00002;
    case Qt::MiddleButton: return 0x01F00003;
    case Qt::BackButton: return 0x01F00004;
    case Qt::ForwardButton: return 0x01F00005;
    default: return Qt::Key_unknown;
    }
}

} // namespace

struct HotkeysManager::Impl
{
    QPointer<KeyEvent::KeyEventManager> keyEvents;
    // Per key code, newest registration first.
    QHash<int, QList<QPointer<Hotkey>>> hotkeysByKey;
    int heldModifiers = 0;
    QPoint lastPressPosition;
    int selectionMode = Normal;
    bool backgroundHotkeysEnabled = false;

    // The entries of one key code as they stand now. The walks call handlers that may register,
    // unregister or delete hotkeys, so they go over this copy and re-check each entry.
    QList<QPointer<Hotkey>> entries(int key) const { return hotkeysByKey.value(key); }

    bool stillRegistered(int key, Hotkey* hotkey) const
    {
        const auto it = hotkeysByKey.constFind(key);
        return it != hotkeysByKey.cend() && it->contains(hotkey);
    }
};

HotkeysManager::HotkeysManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    auto* keyEvents = new KeyEvent::KeyEventManager(this);
    d->keyEvents = keyEvents;
    connect(keyEvents, &KeyEvent::KeyEventManager::nativeEventPermissionChanged, this,
            &HotkeysManager::nativeEventPermissionChanged);
    connect(keyEvents, &KeyEvent::KeyEventManager::nativeEventActualEnabledChanged, this,
            &HotkeysManager::nativeEventEnabledChanged);
    if (KeyEvent::DefaultKeyEventHandler* handler = keyEvents->defaultHandler()) {
        connect(handler, &KeyEvent::DefaultKeyEventHandler::keyArriving, this, &HotkeysManager::onKeyArriving);
        connect(handler, &KeyEvent::KeyEventHandler::keyPressed, this, &HotkeysManager::onKeyPressed);
        connect(handler, &KeyEvent::KeyEventHandler::keyReleased, this, &HotkeysManager::onKeyReleased);
        connect(handler, &KeyEvent::DefaultKeyEventHandler::mouseButtonPressed, this,
                &HotkeysManager::onMouseButtonPressed);
        connect(handler, &KeyEvent::DefaultKeyEventHandler::mouseButtonReleased, this,
                &HotkeysManager::onMouseButtonReleased);
    }
    if (KeyEvent::Windows::NativeKeyEventHandler* handler = keyEvents->nativeHandler()) {
        connect(handler, &KeyEvent::KeyEventHandler::keyPressed, this, &HotkeysManager::onNativeKeyPressed);
        connect(handler, &KeyEvent::KeyEventHandler::keyReleased, this, &HotkeysManager::onNativeKeyReleased);
    }
}

HotkeysManager::~HotkeysManager() = default;

Hotkey* HotkeysManager::registerHotkey(int combination, QObject* parent)
{
    if (combination == 0)
        return nullptr;
    auto* hotkey = new Hotkey(parent);
    hotkey->m_combination = combination;
    hotkey->m_manager = this;
    const int key = combination & keyMask;
    QPointer<Hotkey> ref(hotkey);
    d->hotkeysByKey[key].prepend(ref);
    refreshDuplicates(combination);
    connect(hotkey, &QObject::destroyed, this, [this, key, combination] {
        auto it = d->hotkeysByKey.find(key);
        if (it != d->hotkeysByKey.end()) {
            it->removeAll(QPointer<Hotkey>());
            if (it->isEmpty())
                d->hotkeysByKey.erase(it);
        }
        refreshDuplicates(combination);
    });
    return hotkey;
}

void HotkeysManager::unregisterHotkey(Hotkey* hotkey)
{
    if (!hotkey)
        return;
    QPointer<Hotkey> guard(hotkey);
    const int combination = hotkey->m_combination;
    const int key = combination & keyMask;
    if (hotkey->m_pressed) {
        hotkey->m_pressed = false;
        emit hotkey->released();
    }
    auto it = d->hotkeysByKey.find(key);
    if (it != d->hotkeysByKey.end()) {
        it->removeAll(guard);
        it->removeAll(QPointer<Hotkey>());
        if (it->isEmpty())
            d->hotkeysByKey.erase(it);
    }
    if (guard)
        guard->deleteLater();
    refreshDuplicates(combination);
}

int HotkeysManager::countHotkeys(int combination) const
{
    int count = 0;
    for (const QPointer<Hotkey>& h : d->hotkeysByKey.value(combination & keyMask))
        if (h && h->m_combination == combination)
            ++count;
    return count;
}

void HotkeysManager::refreshWatchedKeys()
{
    if (!d->keyEvents)
        return;
    QList<int> watched;
    for (auto it = d->hotkeysByKey.cbegin(); it != d->hotkeysByKey.cend(); ++it) {
        if (std::any_of(it->cbegin(), it->cend(), [](const QPointer<Hotkey>& h) { return h && h->m_background; }))
            watched.append(it.key());
    }
    d->keyEvents->setWatchedKeys(watched);
}

void HotkeysManager::refreshDuplicates(int combination)
{
    refreshWatchedKeys();
    const bool mark = countHotkeys(combination) > 1;
    for (const QPointer<Hotkey>& h : d->entries(combination & keyMask)) {
        if (!h || h->m_combination != combination || h->m_duplicate == mark)
            continue;
        h->m_duplicate = mark;
        emit h->duplicateChanged(mark);
    }
}

bool HotkeysManager::select(int key)
{
    d->heldModifiers |= modifierForKey(key);
    if (d->selectionMode != KeySelector)
        return false;
    const QKeyCombination combination = QKeyCombination::fromCombined(key | d->heldModifiers);
    if (Framework::isMouseButtonCode(key))
        emit mouseButtonSelected(combination, d->lastPressPosition);
    else
        emit keySelected(combination);
    return true;
}

void HotkeysManager::fire(bool native, int key)
{
    // A cleared trigger holds Key_unknown; a key event that reports no key fires none of them.
    if (d->selectionMode != Normal || key == Qt::Key_unknown)
        return;
    // While a window of the program has the keyboard, its own key events speak for every
    // hotkey, and a key it used counts for none; the desktop's key state speaks only while
    // another program has the keyboard.
    if (native && QGuiApplication::focusWindow())
        return;
    const int wanted = key | d->heldModifiers;
    for (const QPointer<Hotkey>& entry : d->entries(key)) {
        Hotkey* h = entry.data();
        if (!h) {
            qWarning("Hotkey is null!");
            continue;
        }
        if (!d->stillRegistered(key, h) || h->m_combination != wanted)
            continue;
        if (native && !h->m_background)
            continue;
        if (h->m_pressed)
            continue;
        h->m_pressed = true;
        emit h->pressed();
    }
}

bool HotkeysManager::handleKeyRelease(bool native, int key)
{
    d->heldModifiers &= ~modifierForKey(key);
    if (d->selectionMode != Normal)
        return d->selectionMode == KeySelector;
    if (key == Qt::Key_unknown)
        return false;
    // A press counted from either source ends with the first release that either reports.
    for (const QPointer<Hotkey>& entry : d->entries(key)) {
        Hotkey* h = entry.data();
        if (!h) {
            qWarning("Hotkey is null!!");
            continue;
        }
        if (!d->stillRegistered(key, h))
            continue;
        if (native && !h->m_background)
            continue;
        if (!h->m_pressed)
            continue;
        h->m_pressed = false;
        emit h->released();
    }
    return false;
}

void HotkeysManager::onKeyArriving(Qt::Key key, QEvent* event)
{
    if (select(key) && event)
        event->accept();
}

void HotkeysManager::onKeyPressed(Qt::Key key, QEvent*)
{
    fire(false, key);
}

void HotkeysManager::onKeyReleased(Qt::Key key, QEvent* event)
{
    if (handleKeyRelease(false, key) && event)
        event->accept();
}

void HotkeysManager::onNativeKeyPressed(Qt::Key key, QEvent*)
{
    if (!select(key))
        fire(true, key);
}

void HotkeysManager::onNativeKeyReleased(Qt::Key key, QEvent* event)
{
    if (handleKeyRelease(true, key) && event)
        event->accept();
}

void HotkeysManager::onMouseButtonPressed(Qt::MouseButton button, QEvent* event)
{
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        d->heldModifiers = int(mouse->modifiers().toInt());
        d->lastPressPosition = mouse->globalPosition().toPoint();
    } else {
        d->lastPressPosition = QPoint(0, 0);
    }
    const int code = mouseButtonToKeyCode(button);
    if (code != Qt::Key_unknown && !select(code))
        fire(false, code);
}

void HotkeysManager::onMouseButtonReleased(Qt::MouseButton button, QEvent* event)
{
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event))
        d->heldModifiers = int(mouse->modifiers().toInt());
    const int code = mouseButtonToKeyCode(button);
    if (code != Qt::Key_unknown)
        handleKeyRelease(false, code);
}

void HotkeysManager::setEnabled(bool on)
{
    d->backgroundHotkeysEnabled = on;
    if (d->selectionMode == KeySelector || !d->keyEvents)
        return;
    if (!on)
        d->keyEvents->stop();
    else if (!nativeEventEnabled())
        d->keyEvents->start();
}

bool HotkeysManager::isEnabled() const
{
    return d->backgroundHotkeysEnabled;
}

void HotkeysManager::setSelectionMode(int mode)
{
    if (mode == d->selectionMode)
        return;
    d->selectionMode = mode;
    if (d->backgroundHotkeysEnabled && d->keyEvents) {
        if (mode == KeySelector)
            d->keyEvents->stop();
        else if (!nativeEventEnabled())
            d->keyEvents->start();
    }
    QList<QPointer<Hotkey>> all;
    for (const auto& list : std::as_const(d->hotkeysByKey))
        all += list;
    for (const QPointer<Hotkey>& h : all) {
        if (!h || !h->m_pressed)
            continue;
        h->m_pressed = false;
        emit h->released();
    }
}

int HotkeysManager::selectionMode() const
{
    return d->selectionMode;
}

bool HotkeysManager::nativeEventPermission() const
{
    return d->keyEvents && d->keyEvents->nativeEventPermission();
}

bool HotkeysManager::nativeEventEnabled() const
{
    return d->keyEvents && d->keyEvents->nativeEventActualEnabled();
}

KeyEvent::KeyEventManager* HotkeysManager::keyEventManager() const
{
    return d->keyEvents;
}

} // namespace Vexalo::Orvena::Viza
