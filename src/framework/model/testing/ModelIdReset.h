#pragma once
// For tests and fuzz harnesses only; the program never calls it (the layering check refuses
// this folder's headers outside tests).

namespace Vexalo::Orvena::Framework {

// Model ids are given out from the first again, as in a fresh process. A harness that builds
// one model per input would otherwise run out after the id range, and every later input would
// stop at the model's construction. Call it only while no model is alive: the ids of live
// models would be given out a second time.
void resetModelIdsForTesting();

} // namespace Vexalo::Orvena::Framework
