#pragma once

namespace Vexalo::Orvena::Stt {

// Whether the speech-recognition back end is here: the speech library in the program's folder
// loads and has every function the recogniser calls. The about box lists its licences when it is.
bool isBackendAvailable();

} // namespace Vexalo::Orvena::Stt
