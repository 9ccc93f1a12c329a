#pragma once
#include <utility>
#include <vector>

#include "online/collaboration/CommonData.h"
#include "online/collaboration/FrameData.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza::Collaboration {

// A tracking frame of the 78 values, stamped now.
CommonData makeTrackingFrame(const Framework::SourceParameters& values);

// Reduces each frame of one sender to the values that changed since they were last sent, plus
// a window that walks over every position in turn, so that a receiver who joins late has every
// value within a few frames.
class FrameEncoder
{
public:
    static constexpr int intWindow = 64;
    static constexpr int intCap = 320;
    static constexpr int floatWindow = 8;

    Photon::FrameData encode(const CommonData& frame);
    // Into a record of the caller's, whose masks and lists keep their storage between frames.
    void encode(const CommonData& frame, Photon::FrameData& out);

private:
    // The capped list's changes by size, kept so that ranking allocates nothing once warm.
    std::vector<std::pair<qint64, int>> ranking;
    QList<qint16> lastInts;
    QList<float> lastFloats;
    int intCursor = 0;
    int floatCursor = 0;
};

} // namespace Vexalo::Orvena::Viza::Collaboration
