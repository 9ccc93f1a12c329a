#pragma once

namespace Vexalo::Orvena::Framework {

// Memory the program no longer needs goes back to the system. The C heap keeps what it was
// given: left alone it moves its threshold for blocks of their own up to the largest block
// freed so far, so once a model's textures (16 MB each) had been freed, every later texture,
// atlas, mask target and download came out of the shared heap, and a scene switch left the
// freed ones behind in it as holes no smaller request could use; a run's resident memory only
// went up. Large blocks are kept as blocks of their own, which are unmapped when freed, and
// the freed pages inside the heap go back after something large is let go.

// Blocks of at least this many bytes are mapped on their own, at every size the program has
// freed before. A camera's 720p frame (3.7 MB) stays below it, so the frames a camera delivers
// many times a second reuse the heap instead of costing a mapping each.
inline constexpr int ownMappingBytes = 4 * 1024 * 1024;

// Sets the C heap's thresholds (blocks of their own, and the free top it gives back); called
// once, first thing in the program, before its threads start.
void keepFreedBlocksReturnable();

// The heap's freed pages go back to the system a moment from now, once the deletions deferred
// to the event loop and the render thread's release of what it drew with have run; calls within
// that moment share one. Called on the GUI thread when a scene, a window, a video or a download
// let go of what they held.
void returnFreedMemorySoon();

} // namespace Vexalo::Orvena::Framework
