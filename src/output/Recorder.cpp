#include "output/Recorder.h"

namespace Vexalo::Orvena::Viza {

Recorder::Recorder(QObject* core, qint64 sceneId, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_sceneId(sceneId)
{
}

Recorder::~Recorder() = default;

Recorder::RecorderState Recorder::state() const
{
    return m_state;
}

qint64 Recorder::sceneId() const
{
    return m_sceneId;
}

void Recorder::start()
{
    if (m_state != Idle)
        return;
    emit errorOccurred(EncoderUnavailable, QString());
}

void Recorder::stop()
{
    if (m_state != Recording)
        return;
    setState(Finalizing);
    // Nothing was written, so the file is complete at once.
    setState(Idle);
}

void Recorder::addFrame(const QImage& frame)
{
    if (m_state != Recording || frame.isNull())
        return;
}

void Recorder::setState(RecorderState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace Vexalo::Orvena::Viza
