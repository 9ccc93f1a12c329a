#pragma once
#include <QMetaType>

namespace Vexalo::Orvena::LipSync {

// One analysed chunk: the library's fifteen viseme weights (sil, PP, FF, TH, DD, kk, CH, SS, nn,
// RR, aa, E, ih, oh, ou), the chunk's level after the gain and the gain itself.
struct OVRLipSyncParameters
{
    float visemes[15] = {};
    float level = 0.0f;
    float gain = 1.0f;
};

} // namespace Vexalo::Orvena::LipSync

Q_DECLARE_METATYPE(Vexalo::Orvena::LipSync::OVRLipSyncParameters)
