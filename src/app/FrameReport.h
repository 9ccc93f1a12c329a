#pragma once
#include <functional>

class QQuickWindow;

namespace Vexalo::Orvena::Viza {

// What the benchmarks ask of a program: with VIZA_REPORT_FRAMES=N in the environment (read
// once), the window's first frame that shows a model is reported on stderr with the wall-clock
// time it came at (`modelDrawn`, asked on each synchronisation of the window's scene graph with
// the GUI thread waiting, tells whether that frame draws one; without it the first frame counts),
// and then, after a warm-up, the wall and process CPU time of N frames. VIZA_REPORT_AFTER_MS=T
// makes the warm-up last at least T ms from the first frame (an effect that fills the stage over
// its particles' life is measured full). Without the variables nothing is attached and nothing is
// printed.
//   frame-report first-frame realtime_ns=T
//   frame-report frames=N size=WxH wall_ms=W cpu_ms=C gui_ms_per_s=G tracker_ms_per_s=T render_ms_per_s=R
// (the times per frame; the threads' CPU per second of the measured frames: the GUI thread, the
// face and hand analysis threads, the render thread)
void reportFramesIfAsked(QQuickWindow* window, std::function<bool()> modelDrawn = {});

} // namespace Vexalo::Orvena::Viza
