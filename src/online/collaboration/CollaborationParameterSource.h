#pragma once
#include <memory>

#include <QUrl>

#include "online/collaboration/CollaborationSendSource.h"

namespace Vexalo::Orvena::Viza {

class Item;
class VizaCore;

// The send source of a session that shares a whole model: the others load the same model and
// this source sends the local copy's state, so that theirs move like it. It binds the local
// model loaded from the URL (the last one in scene and model order that is not the current
// model), captures its state after every update of its scene and sends the latest capture
// every 33 ms. Items that get attached to the model are offered to the room as files. The
// manager is reached by its meta-object (sendFrameData, shareFiles, addUploader,
// isCollaborating), since it lies above this library.
class CollaborationParameterSource : public CollaborationSendSource
{
    Q_OBJECT
public:
    CollaborationParameterSource(QObject* manager, VizaCore* core, const QUrl& modelUrl, QObject* parent = nullptr);
    ~CollaborationParameterSource() override;

    int type() const override;
    // The bound model's id, -1 while none is bound.
    qint64 modelId() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void bind();
    void capture();
    void shareItem(Item* item);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
