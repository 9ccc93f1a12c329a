#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <QUrl>

#include "online/collaboration/CollaborationSendSource.h"

namespace Vexalo::Orvena::Viza {

class Item;
class VizaCore;

// The collaboration's send source when the user shares a whole model: it finds the loaded model
// with the shared file (the last one in scene and model order), takes its state after each
// update of its scene, and sends the latest state, change-only, once in every 33 ms slot of the
// steady clock. A slot's frame leaves with the first state taken in it, or at the slot's start
// with a state taken since the last frame; the clock, not the turns of the GUI thread, counts
// the slots, so a thread that comes late still sends 30 states a second while its scene updates
// that often, and no state is held back behind a tick that came first in the same turn. A slot
// left unused for a whole period is kept for the next state, one at most, and a scene that does
// not update sends its last state every slot (the refresh window walks on).
// It looks for the model when made and on every tick while none is bound.
// Items newly placed on the model are shared with the room as files.
class CollaborationParameterSource : public CollaborationSendSource
{
    Q_OBJECT
public:
    static constexpr int tickMs = 33;
    // Nanoseconds of a steady clock.
    using Clock = std::function<std::int64_t()>;

    CollaborationParameterSource(QObject* manager, VizaCore* core, const QUrl& modelUrl, QObject* parent = nullptr,
                                 Clock clock = {});
    ~CollaborationParameterSource() override;

    int type() const override;
    // The shared model's id, -1 while none is bound.
    qint64 modelId() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Drops a model that became the current one and, while none is bound, looks for one.
    void bind();
    void tick();
    void capture();
    // Counts the slots begun by now; true when one is free.
    bool slotFree();
    // The last state once more, for a slot no update took.
    void repeat();
    void send();
    void shareItem(Item* item);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
