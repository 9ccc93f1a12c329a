#pragma once
#include <chrono>

#include "framework/ChronoMetaType.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace Vexalo::Morvex::Framework::Ex {
class MorvexExpressionMotionEx;
}

namespace Vexalo::Orvena::Framework {

struct ModelData;

// One expression of a loaded model. It plays on a queue of its own; stopping fades it out
// into the model's empty expression. Its parameter entries can be edited in place.
class Expression : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)

public:
    enum BlendType { Add = 0, Multiply = 1, Overwrite = 2 };
    Q_ENUM(BlendType)

    Expression(const QString& path, ModelData* data, int originIndex, const QString& name, QObject* parentModel);
    ~Expression() override;

    // Uses the model's expression for the key, reading it from the bytes only when the key
    // is new; two expressions with one key share it.
    void load(const QByteArray& bytes, const QString& key);

    QString path() const { return m_path; }
    QString name() const { return m_name; }
    QString fileName() const;
    QString displayName() const;
    int index() const;
    int originIndex() const { return m_originIndex; }
    bool playing() const { return m_playing; }
    bool exclusiveGroup() const { return m_exclusiveGroup; }
    void setExclusiveGroup(bool exclusive);

    // -1 without a loaded expression.
    float fadeInSeconds() const;
    float fadeOutSeconds() const;
    std::chrono::milliseconds fadeIn() const;
    std::chrono::milliseconds fadeOut() const;
    void setFadeIn(std::chrono::milliseconds fadeIn);
    void setFadeOut(std::chrono::milliseconds fadeOut);

    // False when nothing is loaded, it already plays (start) or does not play (stop), or
    // the queue refuses.
    bool start();
    bool stop();

    int parameterCount() const;
    // Empty outside the list.
    QString parameterId(int index) const;
    bool hasParameter(const QString& id) const;
    // 0 and Add for an id that is not listed.
    float parameterValue(const QString& id) const;
    BlendType parameterBlend(const QString& id) const;
    // Throws std::runtime_error for an id that is already listed.
    void addParameter(const QString& id, float value, int blend);
    // Throws std::runtime_error for an id that is not listed.
    void removeParameter(const QString& id);
    void setParameterValue(const QString& id, float value);
    void setParameterBlend(const QString& id, int blend);

    // 0, 1 and 2 as they are; anything else is Add, with a warning.
    static BlendType blendTypeFromInt(int blend);

signals:
    void playingChanged(bool playing);
    void fadeInChanged(std::chrono::milliseconds fadeIn);
    void fadeOutChanged(std::chrono::milliseconds fadeOut);
    void exclusiveGroupChanged(bool exclusive);
    void valueChanged(QString id, float value);
    void blendChanged(QString id, Vexalo::Orvena::Framework::Expression::BlendType value);
    void parameterAppended(QString id, float value, Vexalo::Orvena::Framework::Expression::BlendType blend);
    void parameterRemoved(QString id);

private:
    int entryIndex(const QString& id) const;

    ModelData* d;
    int m_originIndex;
    QString m_path;
    QString m_name;
    bool m_playing = false;
    bool m_exclusiveGroup = false;
    Vexalo::Morvex::Framework::Ex::MorvexExpressionMotionEx* m_motion = nullptr;
};

} // namespace Vexalo::Orvena::Framework
