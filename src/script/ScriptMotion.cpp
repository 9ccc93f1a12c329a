#include "script/ScriptMotion.h"

#include <QFileInfo>
#include <stdexcept>

#include "script/ScriptCalls.h"
#include "script/ScriptModel.h"

namespace Vexalo::Orvena::Framework {

SceneId ownerModelId(const QObject* member)
{
    const auto* owner = member ? qobject_cast<const ScriptModel*>(member->parent()) : nullptr;
    const Model* model = owner ? owner->model() : nullptr;
    return model ? SceneId(model->id()) : SceneId(-1);
}

ScriptMotion::ScriptMotion(Motion* motion, QObject* parent)
    : QObject(parent),
      m_motion(motion)
{
    if (motion)
        setObjectName(QFileInfo(motion->path()).fileName());
}

ScriptMotion::~ScriptMotion() = default;

Motion* ScriptMotion::guarded() const
{
    Motion* motion = m_motion;
    if (!motion)
        throw std::runtime_error("Motion is null");
    return motion;
}

QString ScriptMotion::name() const
{
    return memberGuarded(QString(), [this] {
        const Motion* motion = guarded();
        return motion->name().isEmpty() ? motion->fileName() : motion->name();
    });
}

bool ScriptMotion::start()
{
    return memberGuarded(false, [this] {
        Motion* motion = guarded();
        if (ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance())
            return delegate->startMotion(ownerModelId(this), motion->path());
        return motion->startWithPriority(3);
    });
}

void ScriptMotion::stop()
{
    scriptGuardedDo([this] {
        guarded();
        if (ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance())
            delegate->stopMotion(ownerModelId(this));
        else
            qWarning("Not Impl!");
    });
}

bool ScriptMotion::isPlaying() const
{
    return memberGuarded(false, [this] { return guarded()->playing(); });
}

bool ScriptMotion::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
