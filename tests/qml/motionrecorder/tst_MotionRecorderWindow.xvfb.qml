import QtQuick
import QtTest
import "qrc:/qml/motion_recorder"

// The motion recorder window over the demo character's recorder context: the time texts, the
// speed field, the drops it takes, the graph's width at both ends of the zoom, a click on the
// graph without the timeline, and what closing does while recording, playing and paused.
TestCase {
    id: test
    name: "MotionRecorderWindow"
    when: windowShown

    property var window: null

    function init() {
        const component = Qt.createComponent("qrc:/qml/motion_recorder/MotionRecorderWindow.qml")
        verify(component.status === Component.Ready, component.errorString())
        window = component.createObject(null, { ctx: recorder })
        verify(window !== null)
        window.show()
        tryVerify(() => window.visible)
    }
    function cleanup() {
        if (!window)
            return
        if (recorder.recording)
            recorder.stop()
        recorder.stopPlayback()
        recorder.resetAllParameters()
        recorder.smoothing = 0.5
        window.destroy()
        window = null
    }
    function find(name) {
        const item = findChild(window.contentItem, name)
        verify(item !== null, name)
        return item
    }

    function test_formatTime() {
        compare(recorder.animationFps, 30)
        compare(window.formatTime(61500, true), "01:01:15")
        compare(window.formatTime(61500, false), "01:01")
        compare(window.formatTime(0, true), "00:00:00")
    }

    function test_speedField_data() {
        return [
            { tag: "3 -> the slowest", text: "3", speed: 0.1 },
            { tag: "700 -> the fastest", text: "700", speed: 5.0 },
            { tag: "150", text: "150", speed: 1.5 },
        ]
    }
    function test_speedField(data) {
        window.setSpeedPercent(data.text)
        fuzzyCompare(recorder.playbackSpeed, data.speed, 1e-6)
        recorder.playbackSpeed = 1
    }

    function test_drops_data() {
        return [
            { tag: "one video", urls: ["file:///tmp/clip.mp4"], accepted: true },
            { tag: "one sound", urls: ["file:///tmp/voice.wav"], accepted: true },
            { tag: "two files", urls: ["file:///tmp/a.mp4", "file:///tmp/b.mp4"], accepted: false },
            { tag: "a text file", urls: ["file:///tmp/notes.txt"], accepted: false },
            { tag: "upper case", urls: ["file:///tmp/CLIP.MP4"], accepted: false },
        ]
    }
    function test_drops(data) {
        compare(window.acceptsDrop(data.urls), data.accepted)
        if (!data.accepted)
            compare(recorderProbe.drop(window.dropArea, data.urls), false)
    }

    function test_graphWidth() {
        const canvas = window.canvas
        recorderProbe.recordTake(10000)
        window.selectRow(0)
        canvas.selectedParameterIndex = -1
        canvas.graphDataOriginal = [{ time: 0, value: 0 }, { time: 10000, value: 1 }]
        canvas.graphDataBezier = []
        // The view's own width, between the short take's 203 px and the long one's 2003.
        tryVerify(() => canvas.baseWidth > 300, 5000)
        const view = canvas.baseWidth
        verify(view > 300 && view < 2000, view + " in " + window.width + ", graph " + canvas.width + ", list " + window.parameterListView.width)
        canvas.zoomSlider.value = 0
        compare(canvas.graphContentWidth(), view)
        canvas.zoomSlider.value = 1
        fuzzyCompare(canvas.graphContentWidth(), 10016 / 1000 * 200, 0.01)
        // Shorter than the view: 200 px a second at zoom 0, the whole view at zoom 1.
        canvas.graphDataOriginal = [{ time: 0, value: 0 }, { time: 1000, value: 1 }]
        canvas.zoomSlider.value = 0
        fuzzyCompare(canvas.graphContentWidth(), 1016 / 1000 * 200, 0.01)
        canvas.zoomSlider.value = 1
        compare(canvas.graphContentWidth(), view)
    }

    function test_clickWithoutTimelineDoesNothing() {
        recorderProbe.recordTake(1000)
        window.selectRow(0)
        const canvas = window.canvas
        tryVerify(() => canvas.graphDataOriginal.length > 0)
        verify(!canvas.indicator.visible)
        verify(!canvas.clickArea.enabled)
        const before = recorder.playbackPositionMs
        mouseClick(canvas.clickArea, canvas.clickArea.width / 2, 10)
        compare(recorder.playbackPositionMs, before)
    }

    function test_emptyGraphAndPlayShowsTheTimeline() {
        const save = window.saveButton
        recorder.selectModel(recorder.selectedModelId)
        verify(!recorder.hasData)
        verify(!save.enabled)
        recorderProbe.recordTake(1000)
        verify(recorder.hasData)
        tryVerify(() => save.enabled)
        mouseClick(find("playAllButton"))
        verify(recorder.playing)
        verify(window.timelineVisible)
        mouseClick(find("playAllButton"))
        verify(!recorder.playing)
        verify(!window.timelineVisible)
        compare(recorder.playbackPositionMs, 0)
    }

    function test_closing_data() {
        return [
            { tag: "recording", state: "recording" },
            { tag: "playing", state: "playing" },
            { tag: "paused", state: "paused" },
        ]
    }
    function test_closing(data) {
        recorderProbe.recordTake(2000)
        if (data.state === "recording") {
            recorder.start()
            verify(recorder.recording)
        } else {
            recorder.playAll()
            window.timelineVisible = true
            verify(recorder.playing)
            verify(recorderProbe.overridden("ParamAngleX"))
            if (data.state === "paused") {
                recorder.pause()
                verify(recorderProbe.overridden("ParamAngleX"))
            }
        }
        window.close()
        verify(!recorder.recording)
        verify(!recorder.playing)
        verify(!recorderProbe.overridden("ParamAngleX"))
    }
}
