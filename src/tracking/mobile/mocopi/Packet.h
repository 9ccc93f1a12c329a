#pragma once
#include <QByteArrayView>

#include "tracking/mobile/mocopi/Box.h"

namespace Vexalo::Orvena::Mocopi {

class Device;

// The steps of one packet. Each throws std::logic_error with the fixed text of the fault; what
// a step changed before the fault stays.

// Checks the head and the sender definition and gives the third box: "skdf" or "fram".
Box readPacketBody(QByteArrayView packet);
bool isSkeletonDefinition(const Box& body);
// Sets the bones' parents and rest matrices, then announces the skeleton.
void readSkeleton(const Box& body, Device& device);
// Sets the bones' frame matrices, then announces the frame.
void readFrame(const Box& body, Device& device);

} // namespace Vexalo::Orvena::Mocopi
