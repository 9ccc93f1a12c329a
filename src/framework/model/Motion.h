#pragma once
#include <chrono>

#include "framework/ChronoMetaType.h"
#include <expected>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

struct ModelData;
struct MotionEntry;

// One motion of a loaded model. It plays on a queue of its own; its group text (an event
// name, optionally "@" and a sub-name) decides looping and fades: "Loop" loops, "Idle"
// fades neither in nor out, anything else uses the file's fades.
class Motion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(float defaultFadeInSecond READ defaultFadeInSecond CONSTANT)
    Q_PROPERTY(float defaultFadeOutSecond READ defaultFadeOutSecond CONSTANT)
    Q_PROPERTY(int originIndex READ originIndex CONSTANT)
    Q_PROPERTY(QString eventName READ eventName WRITE setEventName)

public:
    Motion(const QString& path, ModelData* data, int originIndex, const QString& name, QObject* parentModel);
    ~Motion() override;

    // Reads the motion and stores it in the model's motion table under the key. On failure
    // the error is the framework's own error messages (or a fixed text) and the table has
    // no entry for the key.
    std::expected<void, QString> load(const QByteArray& bytes, const QString& key);

    QString path() const { return m_path; }
    QString name() const { return m_name; }
    QString fileName() const;
    QString displayName() const { return fileName(); }
    int originIndex() const { return m_originIndex; }
    // Position among the model's motions; -1 when not found.
    int index() const;

    QString group() const;
    QString eventName() const;
    void setEventName(const QString& eventName) { setGroup(eventName, {}); }
    void setGroup(const QString& eventName, const QString& subName);
    void setGroupText(const QString& text);

    float defaultFadeInSecond() const { return m_defaultFadeInSecond; }
    float defaultFadeOutSecond() const { return m_defaultFadeOutSecond; }
    // None while the motion holds no fade (or none was loaded).
    std::optional<std::chrono::milliseconds> fadeIn() const;
    std::optional<std::chrono::milliseconds> fadeOut() const;
    void setFadeIn(std::chrono::milliseconds fadeIn);
    void setFadeOut(std::chrono::milliseconds fadeOut);

    // The file's duration, plus one frame when asked; 0 without a loaded motion.
    float durationSeconds(bool withLastFrame) const;
    std::chrono::milliseconds durationWithLastFrame() const;
    float fps() const { return m_fps; }

    bool isFinished() const;
    Q_INVOKABLE bool start();
    bool startWithPriority(int priority);
    // Stops at once, without fade. Throws std::logic_error without a loaded motion.
    bool stop();
    // Advances the motion's queue on the model; true when it wrote parameters.
    bool update(float elapsedSeconds);
    bool playing() const { return m_playing; }
    int loopCount() const { return m_loopCount; }

    // Whether the motion's values are written again over the physics result.
    bool overridingPhysics() const { return m_overridingPhysics; }
    void setOverridingPhysics(bool overriding);

signals:
    void groupChanged(QString group);
    void fadeInChanged(std::chrono::milliseconds fadeIn);
    void fadeOutChanged(std::chrono::milliseconds fadeOut);
    void started();
    void stopped();
    void loopCountChanged(int loopCount);
    void overridingPhysicsChanged(bool overriding);

private:
    void setLoopCount(int count);
    void finish();
    void refreshEventName();

    ModelData* d;
    int m_originIndex;
    QString m_path;
    QString m_name;
    QString m_groupText;
    // The group the model file gives, shown while no group text is set.
    QString m_fileGroup;
    QString m_eventName;
    float m_defaultFadeInSecond = 1.0f;
    float m_defaultFadeOutSecond = 1.0f;
    // Shared with the model's table: replacing the table's entry never frees what this
    // motion still plays.
    std::shared_ptr<MotionEntry> m_entry;
    bool m_playing = false;
    float m_elapsed = 0.0f;
    int m_loopCount = -1;
    float m_fps = 30.0f;
    bool m_overridingPhysics = false;
};

} // namespace Vexalo::Orvena::Framework
