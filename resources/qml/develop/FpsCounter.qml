import QtQuick
import QtQuick.Window

// The frames a scene window showed during the last second, in its top-right corner while the
// developer window is open. A frame counts when a scene update was followed by a swap.
Window {
    id: counter
    objectName: "FpsCounter"
    required property Window target
    property bool sceneUpdated: false
    property var frameTimes: []
    property int fps: 0

    visible: true
    transientParent: target
    x: target ? target.x + target.width - width : 0
    y: target ? target.y : 0
    width: 32
    height: 32
    minimumWidth: 32
    maximumWidth: 32
    minimumHeight: 32
    maximumHeight: 32
    flags: Qt.FramelessWindowHint | Qt.WindowTransparentForInput | Qt.Tool
    color: "#7F000000"

    Connections {
        target: counter.target && counter.target.mainCtx ? counter.target.mainCtx : null
        ignoreUnknownSignals: true
        function onAfterSceneUpdating() { counter.sceneUpdated = true }
    }
    Connections {
        target: counter.target
        function onFrameSwapped() {
            if (!counter.sceneUpdated)
                return
            counter.sceneUpdated = false
            const t = Date.now()
            let times = counter.frameTimes
            if (times.length > 0 && t < times[times.length - 1])
                times = []
            times.push(t)
            while (times.length > 0 && t - times[0] > 1000)
                times.shift()
            counter.frameTimes = times
            counter.fps = times.length
        }
    }

    // At most 24 px, smaller where a number or the font's line height would leave the window.
    Text {
        objectName: "fpsText"
        anchors.fill: parent
        anchors.rightMargin: 2
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.Fit
        minimumPixelSize: 6
        font.pixelSize: 24
        color: counter.fps >= 30 ? "#00FF00" : counter.fps >= 15 ? "#FFFF00" : "#FF0000"
        text: counter.fps
    }
}
