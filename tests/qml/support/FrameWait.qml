import QtQuick

// Waits for a window's next frame, as Quick Test's waitForRendering does, without its race: that
// one counts the frames with a spy connected straight to the window's frameSwapped, which a
// threaded render loop emits on its render thread, so the spy's list was written there while the
// test thread read it and destroyed it (a loaded display stage found its heap corrupted). A QML
// handler runs on the engine's thread: a signal emitted on another thread is posted to it.
QtObject {
    // The test case whose wait lets the events in.
    required property var testCase

    property Component counter: Component {
        Connections {
            property int frames: 0
            function onFrameSwapped() { ++frames }
        }
    }

    // Whether ITEM's window draws a frame, which is asked for, within TIMEOUT ms (10 s unless
    // given: a loaded machine's frame comes late).
    function next(item, timeout) {
        const window = item ? item.Window.window : null
        if (!window)
            return false
        const seen = counter.createObject(null, { target: window })
        window.update()
        const deadline = Date.now() + (timeout === undefined ? 10000 : timeout)
        while (seen.frames === 0 && Date.now() < deadline)
            testCase.wait(5)
        const drawn = seen.frames > 0
        seen.destroy()
        return drawn
    }
}
