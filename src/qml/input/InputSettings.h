#pragma once
#include <memory>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The input-related settings as QML properties, the names of the tracking devices for the
// pickers, and who holds the keyboard: while a key selector has the focus the next key
// combination goes to it, while a text field has it the hotkeys are held back.
class InputSettings : public QObject
{
    Q_OBJECT
#define VIZA_INPUT_PROPERTIES(X)                                                                                      \
    X(int, correctionLevel, CorrectionLevel)                                                                         \
    X(bool, autoCamera, AutoCamera)                                                                                  \
    X(bool, blinkSyncEnabled, BlinkSyncEnabled)                                                                      \
    X(float, blinkSyncRange, BlinkSyncRange)                                                                         \
    X(bool, autoBlinkEnabled, AutoBlinkEnabled)                                                                      \
    X(float, autoBlinkFrequency, AutoBlinkFrequency)                                                                 \
    X(bool, autoBlinkIfNoTracking, AutoBlinkIfNoTracking)                                                            \
    X(bool, nonFrontalBlinkSimplificationEnabled, NonFrontalBlinkSimplificationEnabled)                              \
    X(bool, nonFrontalBlinkSyncEnabled, NonFrontalBlinkSyncEnabled)                                                  \
    X(int, moveDelayMs, MoveDelayMs)                                                                                 \
    X(int, windDirection, WindDirection)                                                                             \
    X(int, windStrength, WindStrength)                                                                               \
    X(bool, physicsWindEnabled, PhysicsWindEnabled)                                                                  \
    X(bool, physicsGravityEnabled, PhysicsGravityEnabled)                                                            \
    X(bool, windEnabled, WindEnabled)
    Q_PROPERTY(int correctionLevel READ correctionLevel WRITE setCorrectionLevel NOTIFY correctionLevelChanged FINAL)
    Q_PROPERTY(bool autoCamera READ autoCamera WRITE setAutoCamera NOTIFY autoCameraChanged FINAL)
    Q_PROPERTY(bool blinkSyncEnabled READ blinkSyncEnabled WRITE setBlinkSyncEnabled NOTIFY blinkSyncEnabledChanged FINAL)
    Q_PROPERTY(float blinkSyncRange READ blinkSyncRange WRITE setBlinkSyncRange NOTIFY blinkSyncRangeChanged FINAL)
    Q_PROPERTY(bool autoBlinkEnabled READ autoBlinkEnabled WRITE setAutoBlinkEnabled NOTIFY autoBlinkEnabledChanged FINAL)
    Q_PROPERTY(float autoBlinkFrequency READ autoBlinkFrequency WRITE setAutoBlinkFrequency NOTIFY
                   autoBlinkFrequencyChanged FINAL)
    Q_PROPERTY(bool autoBlinkIfNoTracking READ autoBlinkIfNoTracking WRITE setAutoBlinkIfNoTracking NOTIFY
                   autoBlinkIfNoTrackingChanged FINAL)
    Q_PROPERTY(bool nonFrontalBlinkSimplificationEnabled READ nonFrontalBlinkSimplificationEnabled WRITE
                   setNonFrontalBlinkSimplificationEnabled NOTIFY nonFrontalBlinkSimplificationEnabledChanged FINAL)
    Q_PROPERTY(bool nonFrontalBlinkSyncEnabled READ nonFrontalBlinkSyncEnabled WRITE setNonFrontalBlinkSyncEnabled
                   NOTIFY nonFrontalBlinkSyncEnabledChanged FINAL)
    Q_PROPERTY(int moveDelayMs READ moveDelayMs WRITE setMoveDelayMs NOTIFY moveDelayMsChanged FINAL)
    Q_PROPERTY(int windDirection READ windDirection WRITE setWindDirection NOTIFY windDirectionChanged FINAL)
    Q_PROPERTY(int windStrength READ windStrength WRITE setWindStrength NOTIFY windStrengthChanged FINAL)
    Q_PROPERTY(bool physicsWindEnabled READ physicsWindEnabled WRITE setPhysicsWindEnabled NOTIFY
                   physicsWindEnabledChanged FINAL)
    Q_PROPERTY(bool physicsGravityEnabled READ physicsGravityEnabled WRITE setPhysicsGravityEnabled NOTIFY
                   physicsGravityEnabledChanged FINAL)
    Q_PROPERTY(bool windEnabled READ windEnabled WRITE setWindEnabled NOTIFY windEnabledChanged FINAL)
    Q_PROPERTY(QStringList webcamNameList READ webcamNameList NOTIFY webcamNameListChanged FINAL)
    Q_PROPERTY(QStringList mobileNameList READ mobileNameList NOTIFY mobileNameListChanged FINAL)
    Q_PROPERTY(QStringList mobileAddressList READ mobileAddressList NOTIFY mobileNameListChanged FINAL)
    Q_PROPERTY(QStringList collaborationNameList READ collaborationNameList NOTIFY collaborationNameListChanged FINAL)
    // The program's window that has the keyboard, null while another program has it: a question
    // a key asks opens in front of it.
    Q_PROPERTY(QWindow* focusWindow READ focusWindow NOTIFY focusWindowChanged FINAL)

public:
    explicit InputSettings(VizaCore* core, QObject* parent = nullptr);
    ~InputSettings() override;

#define VIZA_INPUT_ACCESSORS(Type, name, Name)                                                                        \
    Type name() const;                                                                                               \
    void set##Name(Type value);
    VIZA_INPUT_PROPERTIES(VIZA_INPUT_ACCESSORS)
#undef VIZA_INPUT_ACCESSORS

    QStringList webcamNameList();
    QStringList mobileNameList() const;
    // The phones' addresses, entry for entry beside mobileNameList: what names each phone for
    // good while the list may shift under a view.
    QStringList mobileAddressList() const;
    QStringList collaborationNameList() const;

    Q_INVOKABLE void setActiveKeySelector(QObject* selector);
    Q_INVOKABLE void unsetActiveKeySelector(QObject* selector);
    Q_INVOKABLE void setActiveTextField(QObject* field);
    Q_INVOKABLE void unsetActiveTextField(QObject* field);

    QObject* activeObject() const;
    QWindow* focusWindow() const;

signals:
    void correctionLevelChanged();
    void autoCameraChanged();
    void blinkSyncEnabledChanged();
    void blinkSyncRangeChanged();
    void autoBlinkEnabledChanged();
    void autoBlinkFrequencyChanged();
    void autoBlinkIfNoTrackingChanged();
    void nonFrontalBlinkSimplificationEnabledChanged();
    void nonFrontalBlinkSyncEnabledChanged();
    void moveDelayMsChanged();
    void windDirectionChanged();
    void windStrengthChanged();
    void physicsWindEnabledChanged();
    void physicsGravityEnabledChanged();
    void windEnabledChanged();
    void webcamNameListChanged();
    void mobileNameListChanged();
    void collaborationNameListChanged();
    void cameraDeviceListChanged();
    void focusWindowChanged();

private:
    void capture(QObject* object, int mode);
    void release(QObject* object);
    // Ends the capture however its holder goes: destroyed, hidden, taken out of its window,
    // its window closed, or the keyboard focus gone.
    void watch(QObject* object);
    void unwatch();
    void keySelected(QKeyCombination combination);
    void mouseButtonSelected(QKeyCombination combination);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
