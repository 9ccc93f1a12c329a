#pragma once

namespace Vexalo::Orvena::QtEx {

// Qt 6.4's GStreamer back-end registers its video sink ("qtvideosink") at the highest rank, so
// the pipeline of a QAudioDecoder on a file with video autoplugs it and crashes there (the
// sink needs a renderer that only a media player sets up). Decoding sound wants no video sink:
// this lowers the sink's rank to none, which leaves the players, which create it by name, as
// they are. Call it once a media player exists; without GStreamer it does nothing.
void keepVideoSinkOutOfAudioDecoders();

} // namespace Vexalo::Orvena::QtEx
