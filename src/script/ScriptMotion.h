#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/model/Motion.h"
#include "framework/scene/SceneObject.h"

namespace Vexalo::Orvena::Framework {

// One motion of a model as its scripts see it. Started and stopped through the script delegate
// where one is installed, so the model's own rules for its motions apply.
class ScriptMotion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    ScriptMotion(Motion* motion, QObject* parent);
    ~ScriptMotion() override;

    Motion* motion() const { return m_motion; }

    // The motion's name, else its file name.
    QString name() const;

    Q_INVOKABLE bool start();
    // Stops whatever motion plays on the model.
    Q_INVOKABLE void stop();
    Q_INVOKABLE bool isPlaying() const;

protected:
    bool event(QEvent* event) override;

private:
    Motion* guarded() const;

    QPointer<Motion> m_motion;
};

// The scene-object id of the model wrapper that owns a member wrapper; all ones when the owner
// is no model wrapper or its model is gone.
SceneId ownerModelId(const QObject* member);

} // namespace Vexalo::Orvena::Framework
