#pragma once

namespace Vexalo::Orvena::Stt {

// Whether this build carries the speech-recognition back end; the about box lists its licences
// when it does.
bool isBackendAvailable();

} // namespace Vexalo::Orvena::Stt
