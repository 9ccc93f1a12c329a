#pragma once
#include <QBitArray>

#include "online/collaboration/CommonData.h"
#include "online/collaboration/FrameData.h"

namespace Vexalo::Orvena::Viza {

// Rebuilds one sender's full frame from its change-only records and tells when every position
// has arrived at least once since the sender's layout last changed.
class CommonDataReceiver
{
public:
    // Merges one record; true when the frame is complete. A record with fewer values than set
    // bits is dropped whole and changes nothing.
    bool apply(const Photon::FrameData& record);
    bool isComplete() const { return intComplete && floatComplete; }
    const CommonData& frame() const { return data; }

private:
    CommonData data;
    bool intComplete = false;
    bool floatComplete = false;
    QBitArray intReceived;
    QBitArray floatReceived;
};

} // namespace Vexalo::Orvena::Viza
