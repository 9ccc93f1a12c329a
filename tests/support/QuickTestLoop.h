#pragma once
#include <QtGlobal>

namespace viza_test {

// Quick Test's waitForRendering counts a window's frames with a spy connected straight to the
// window's frameSwapped, which the threaded render loop emits on its render thread: the spy's
// list was written there while the test thread read it and destroyed it, and a loaded display
// stage saw the heap corrupted (a crash at the first frame, about one run in twenty-five of a
// component test under load). The component library's test program, whose tests wait so
// throughout, draws on its own thread, where the signal and the spy meet in order; the other
// runners wait through tests/qml/support/FrameWait.qml instead. Set before the application is
// made; a render loop asked for wins.
inline void renderOnTheTestThread()
{
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
}

} // namespace viza_test
