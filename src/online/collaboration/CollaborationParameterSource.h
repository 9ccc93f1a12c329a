#pragma once
#include <memory>

#include <QUrl>

#include "online/collaboration/CollaborationSendSource.h"

namespace Vexalo::Orvena::Viza {

class Item;
class VizaCore;

// The collaboration's send source when the user shares a whole model: it finds the loaded model
// with the shared file (the last one in scene and model order, never the current model), takes
// its state after each update of its scene, and every 33 ms sends the latest state, change-only.
// It looks for the model when made and on every tick while none is bound.
// Items newly placed on the model are shared with the room as files.
class CollaborationParameterSource : public CollaborationSendSource
{
    Q_OBJECT
public:
    static constexpr int tickMs = 33;

    CollaborationParameterSource(QObject* manager, VizaCore* core, const QUrl& modelUrl, QObject* parent = nullptr);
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
    void shareItem(Item* item);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
