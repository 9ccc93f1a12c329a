#pragma once

class QSharedMemory;

namespace Vexalo::Orvena::Viza {

// The shared memory object of the OBS plug-in link, key "orvena VIZA OBS Plugin". It exists from
// load on with only its key; attaching and creating the segment is the link's work.
QSharedMemory& obsPluginSharedMemory();

} // namespace Vexalo::Orvena::Viza
