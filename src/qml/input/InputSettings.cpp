#include "qml/input/InputSettings.h"

#include <QGuiApplication>
#include <QMediaDevices>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "actions/HotkeysManager.h"
#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "framework/util/HotkeyText.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// Hands the captured text to the selector's select(). A QML function takes its argument as a
// QVariant, a C++ method as a QString; a call by signature would reach only one of the two.
void callSelect(QObject* selector, const QString& text)
{
    const QMetaObject* meta = selector->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != "select" || method.parameterCount() != 1)
            continue;
        const QMetaType type = method.parameterMetaType(0);
        if (type == QMetaType::fromType<QVariant>()) {
            method.invoke(selector, Qt::DirectConnection, Q_ARG(QVariant, QVariant(text)));
            return;
        }
        if (type == QMetaType::fromType<QString>()) {
            method.invoke(selector, Qt::DirectConnection, Q_ARG(QString, text));
            return;
        }
    }
}

} // namespace

struct InputSettings::Impl
{
    QPointer<VizaCore> core;
    QPointer<Settings> settings;
    std::unique_ptr<QMediaDevices> mediaDevices;
    QPointer<QObject> active;
    // The holder as it was handed in, compared by address only: a holder that is being
    // destroyed still releases what it holds.
    const QObject* activeAddress = nullptr;
    QList<QMetaObject::Connection> watch;
    QStringList lastCameraNames;
};


InputSettings::InputSettings(VizaCore* core, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->core = core;
    d->settings = core ? core->settings() : nullptr;
    if (Settings* s = d->settings) {
        connect(s, &Settings::inputCorrectionLevelChanged, this, &InputSettings::correctionLevelChanged);
        connect(s, &Settings::autoCameraChanged, this, &InputSettings::autoCameraChanged);
        connect(s, &Settings::blinkSyncEnabledChanged, this, &InputSettings::blinkSyncEnabledChanged);
        connect(s, &Settings::blinkSyncRangeChanged, this, &InputSettings::blinkSyncRangeChanged);
        connect(s, &Settings::autoBlinkEnabledChanged, this, &InputSettings::autoBlinkEnabledChanged);
        connect(s, &Settings::autoBlinkFrequencyChanged, this, &InputSettings::autoBlinkFrequencyChanged);
        connect(s, &Settings::autoBlinkIfNoTrackingChanged, this, &InputSettings::autoBlinkIfNoTrackingChanged);
        connect(s, &Settings::nonFrontalBlinkSimplificationEnabledChanged, this,
                &InputSettings::nonFrontalBlinkSimplificationEnabledChanged);
        connect(s, &Settings::nonFrontalBlinkSyncEnabledChanged, this,
                &InputSettings::nonFrontalBlinkSyncEnabledChanged);
        connect(s, &Settings::moveDelayMsChanged, this, &InputSettings::moveDelayMsChanged);
        connect(s, &Settings::windDirectionChanged, this, &InputSettings::windDirectionChanged);
        connect(s, &Settings::windStrengthChanged, this, &InputSettings::windStrengthChanged);
        connect(s, &Settings::physicsWindChanged, this, &InputSettings::physicsWindEnabledChanged);
        connect(s, &Settings::physicsGravityChanged, this, &InputSettings::physicsGravityEnabledChanged);
        connect(s, &Settings::windEnabledChanged, this, &InputSettings::windEnabledChanged);
    }
    if (MobileManager* mobile = core ? core->mobileManager() : nullptr)
        connect(mobile, &MobileManager::deviceChanged, this, &InputSettings::mobileNameListChanged);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusWindowChanged, this, &InputSettings::focusWindowChanged);
    d->mediaDevices = std::make_unique<QMediaDevices>();
    connect(d->mediaDevices.get(), &QMediaDevices::videoInputsChanged, this, [this] {
        emit webcamNameListChanged();
        emit cameraDeviceListChanged();
    });
    if (HotkeysManager* hotkeys = core ? core->hotkeysManager() : nullptr) {
        connect(hotkeys, &HotkeysManager::keySelected, this, &InputSettings::keySelected);
        connect(hotkeys, &HotkeysManager::mouseButtonSelected, this,
                [this](QKeyCombination combination, QPoint globalPos) {
                    QObject* object = d->active;
                    if (!object)
                        return;
                    auto* item = qobject_cast<QQuickItem*>(object);
                    if (item) {
                        const QRectF area(item->mapToGlobal(QPointF(0, 0)), item->size());
                        if (!area.contains(globalPos)) {
                            item->setFocus(false);
                            return;
                        }
                    }
                    mouseButtonSelected(combination);
                    if (item)
                        item->setFocus(false);
                });
    }
}

InputSettings::~InputSettings() = default;

#define VIZA_INPUT_PLAIN(Type, name, Name, setting, Setting)                                                          \
    Type InputSettings::name() const                                                                                 \
    {                                                                                                                \
        return d->core && d->settings ? d->settings->setting() : Type{};                                             \
    }                                                                                                                \
    void InputSettings::set##Name(Type value)                                                                        \
    {                                                                                                                \
        if (d->core && d->settings)                                                                                  \
            d->settings->set##Setting(value);                                                                        \
    }
VIZA_INPUT_PLAIN(int, correctionLevel, CorrectionLevel, inputCorrectionLevel, InputCorrectionLevel)
VIZA_INPUT_PLAIN(bool, autoCamera, AutoCamera, autoCamera, AutoCamera)
VIZA_INPUT_PLAIN(bool, blinkSyncEnabled, BlinkSyncEnabled, blinkSyncEnabled, BlinkSyncEnabled)
VIZA_INPUT_PLAIN(float, blinkSyncRange, BlinkSyncRange, blinkSyncRange, BlinkSyncRange)
VIZA_INPUT_PLAIN(bool, autoBlinkEnabled, AutoBlinkEnabled, autoBlinkEnabled, AutoBlinkEnabled)
VIZA_INPUT_PLAIN(float, autoBlinkFrequency, AutoBlinkFrequency, autoBlinkFrequency, AutoBlinkFrequency)
VIZA_INPUT_PLAIN(bool, autoBlinkIfNoTracking, AutoBlinkIfNoTracking, autoBlinkIfNoTracking, AutoBlinkIfNoTracking)
VIZA_INPUT_PLAIN(bool, nonFrontalBlinkSimplificationEnabled, NonFrontalBlinkSimplificationEnabled,
                 nonFrontalBlinkSimplificationEnabled, NonFrontalBlinkSimplificationEnabled)
VIZA_INPUT_PLAIN(bool, nonFrontalBlinkSyncEnabled, NonFrontalBlinkSyncEnabled, nonFrontalBlinkSyncEnabled,
                 NonFrontalBlinkSyncEnabled)
VIZA_INPUT_PLAIN(int, moveDelayMs, MoveDelayMs, moveDelayMs, MoveDelayMs)
VIZA_INPUT_PLAIN(bool, physicsWindEnabled, PhysicsWindEnabled, physicsWind, PhysicsWind)
VIZA_INPUT_PLAIN(bool, physicsGravityEnabled, PhysicsGravityEnabled, physicsGravity, PhysicsGravity)
VIZA_INPUT_PLAIN(bool, windEnabled, WindEnabled, windEnabled, WindEnabled)
#undef VIZA_INPUT_PLAIN

// The store keeps the wind as floats; the screens edit whole numbers.
int InputSettings::windDirection() const
{
    return d->core && d->settings ? static_cast<int>(d->settings->windDirection()) : 0;
}

void InputSettings::setWindDirection(int value)
{
    if (d->core && d->settings)
        d->settings->setWindDirection(static_cast<float>(value));
}

int InputSettings::windStrength() const
{
    return d->core && d->settings ? static_cast<int>(d->settings->windStrength()) : 0;
}

void InputSettings::setWindStrength(int value)
{
    if (d->core && d->settings)
        d->settings->setWindStrength(static_cast<float>(value));
}

QStringList InputSettings::webcamNameList()
{
    QStringList names;
    for (const CameraDeviceInfo& device : CameraInfoModel::devices())
        names.append(device.displayName());
    if (names != d->lastCameraNames)
        emit cameraDeviceListChanged();
    d->lastCameraNames = names;
    return names;
}

QStringList InputSettings::mobileNameList() const
{
    QStringList names;
    if (MobileManager* mobile = d->core ? d->core->mobileManager() : nullptr)
        for (const MobileManager::Device& device : mobile->devices())
            names.append(device.name.isEmpty() ? device.address : device.name);
    return names;
}

QStringList InputSettings::mobileAddressList() const
{
    QStringList addresses;
    if (MobileManager* mobile = d->core ? d->core->mobileManager() : nullptr)
        for (const MobileManager::Device& device : mobile->devices())
            addresses.append(device.address);
    return addresses;
}

// The collaboration manager does not list its users yet.
QStringList InputSettings::collaborationNameList() const
{
    return {};
}

void InputSettings::setActiveKeySelector(QObject* selector)
{
    capture(selector, 1);
}

void InputSettings::unsetActiveKeySelector(QObject* selector)
{
    release(selector);
}

void InputSettings::setActiveTextField(QObject* field)
{
    capture(field, 2);
}

void InputSettings::unsetActiveTextField(QObject* field)
{
    release(field);
}

QObject* InputSettings::activeObject() const
{
    return d->active;
}

QWindow* InputSettings::focusWindow() const
{
    return QGuiApplication::focusWindow();
}

void InputSettings::capture(QObject* object, int mode)
{
    unwatch();
    d->active = object;
    d->activeAddress = object;
    watch(object);
    if (HotkeysManager* hotkeys = d->core ? d->core->hotkeysManager() : nullptr)
        hotkeys->setSelectionMode(mode);
}

void InputSettings::release(QObject* object)
{
    if (!object || d->activeAddress != object)
        return;
    unwatch();
    d->active = nullptr;
    d->activeAddress = nullptr;
    if (HotkeysManager* hotkeys = d->core ? d->core->hotkeysManager() : nullptr)
        hotkeys->setSelectionMode(0);
}

void InputSettings::watch(QObject* object)
{
    if (!object)
        return;
    QList<QMetaObject::Connection>& links = d->watch;
    links.append(connect(object, &QObject::destroyed, this, [this, object] { release(object); }));
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item)
        return;
    // A holder that went out of sight gives up the keyboard too, so that it does not capture
    // again when it shows next. The focus goes a turn later: these signals also come from the
    // item's own destruction, which a queued call to it no longer reaches.
    const auto letGo = [this, item] {
        release(item);
        QTimer::singleShot(0, item, [item] { item->setFocus(false); });
    };
    links.append(connect(item, &QQuickItem::activeFocusChanged, this, [this, item](bool focused) {
        if (!focused)
            release(item);
    }));
    links.append(connect(item, &QQuickItem::visibleChanged, this, [item, letGo] {
        if (!item->isVisible())
            letGo();
    }));
    links.append(connect(item, &QQuickItem::windowChanged, this, letGo));
    if (QQuickWindow* window = item->window()) {
        links.append(connect(window, &QWindow::visibleChanged, this, [letGo](bool visible) {
            if (!visible)
                letGo();
        }));
        links.append(connect(window, &QObject::destroyed, this, [this, item] { release(item); }));
    }
}

void InputSettings::unwatch()
{
    for (const QMetaObject::Connection& link : std::as_const(d->watch))
        disconnect(link);
    d->watch.clear();
}

void InputSettings::keySelected(QKeyCombination combination)
{
    const Qt::Key key = combination.key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt)
        return;
    if (QObject* object = d->active)
        callSelect(object, Framework::keyCombinationToText(combination));
}

void InputSettings::mouseButtonSelected(QKeyCombination combination)
{
    QObject* object = d->active;
    if (!object)
        return;
    const QVariant accept = object->property("acceptMouseInput");
    if (!accept.isValid() || accept.toBool())
        callSelect(object, Framework::keyCombinationToText(combination));
}

} // namespace Vexalo::Orvena::Viza::Qml
