#pragma once
#include <memory>

#include <QList>
#include <QPointer>
#include <QString>

#include "core/CoreParts.h"
#include "core/scene/Item.h"
#include "online/collaboration/FrameData.h"

namespace Vexalo::Orvena::Viza {

class Item;
class Model;

namespace Collaboration {
class TrackingData;
class VexaloData;
} // namespace Collaboration

// Follows one room participant. Every frame the room receives from a participant goes through
// dispatchFrameData, which rebuilds the participant's full frame; once complete, tracking values
// reach each source's model under "Collaboration<userNo>", and a shared model's state is placed
// (with the participant's transform lock) and played into the model and the items attached to
// it. Several sources may follow one participant. Its signals (enabledChanged,
// requestRemoveCollaborationItems) are those of the core's port.
class CollaborationReceiveSource : public CollaborationReceivePort
{
    Q_OBJECT
public:
    CollaborationReceiveSource(Model* model, int userNo, QObject* parent = nullptr);
    ~CollaborationReceiveSource() override;

    Type type() const override;
    int userNo() const override;
    bool isEnabled() const;
    void setEnabled(bool enabled);

    // The tracking values' key of a participant.
    static QString sourceKey(int userNo);
    // The most recently made source of the participant, or null.
    static CollaborationReceiveSource* find(int userNo);
    // A frame that arrived from the participant; transformLock is the participant's lock flag.
    static void dispatchFrameData(int userNo, const Photon::FrameData& frame, bool transformLock);
    // The participant left the room (disableUser) or the session ended (disableAll): the
    // sources are flagged and the participant's rebuilt frame is forgotten.
    static void disableUser(int userNo);
    static void disableAll();

private:
    void applyTrackingValues(const Collaboration::TrackingData& values, qint64 ticks);
    void updatePlacement(bool transformLock, const QMatrix4x4& received);
    void applyPlacement(Collaboration::VexaloData& state) const;
    void applyModelState(const Collaboration::VexaloData& state, qint64 ticks);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The source as a model makes it to follow a participant: (owner, user number, parent the owner).
CollaborationReceivePort* createCollaborationReceiveSource(Model* owner, int userNo);

} // namespace Vexalo::Orvena::Viza
