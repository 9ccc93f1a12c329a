import QtQuick

// The countdown before a screenshot: a ring at the lower right that fills as the seconds pass,
// with the seconds left in its middle, and the one delayed call that takes the picture. A second
// request during a countdown starts it again with its own delay; every callback asked for so far
// runs when it ends.
Item {
    id: root

    property int waitingTime: 3
    property real currentTime: 0
    property real lastTime: 0
    readonly property real progress: waitingTime > 0 ? currentTime / waitingTime : 0
    readonly property bool running: delay.running
    // What the countdown reads as now, in ms; tests put their own clock here.
    property var clock: function () { return Date.now() }
    readonly property string remainingText: Math.max(0, waitingTime - currentTime + 0.45).toFixed(0)
    property var callbacks: []

    signal finished()

    // Takes the picture after `seconds` (on the next turn of the event loop for 0).
    function request(seconds, callback) {
        waitingTime = seconds
        currentTime = 0
        lastTime = clock()
        callbacks = callbacks.concat([callback])
        overlay.visible = seconds !== 0
        delay.interval = Math.max(0, seconds * 1000)
        delay.restart()
        if (seconds !== 0)
            ticker.restart()
    }
    function tick() {
        const now = clock()
        currentTime += (now - lastTime) / 1000
        lastTime = now
    }
    function fire() {
        const pending = callbacks
        callbacks = []
        overlay.visible = false
        ticker.stop()
        currentTime = 0
        for (const callback of pending)
            callback()
        finished()
    }

    Timer {
        id: delay
        objectName: "screenshotDelay"
        repeat: false
        onTriggered: root.fire()
    }
    Timer {
        id: ticker
        interval: 16
        repeat: true
        onTriggered: root.tick()
    }

    Rectangle {
        id: overlay
        objectName: "screenshotCountdown"
        visible: false
        width: 140
        height: 140
        radius: 70
        anchors.right: parent.right
        anchors.rightMargin: 80
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        color: "transparent"
        border.width: 4
        border.color: "darkgray"

        // The white arc grows clockwise from the top as time passes.
        Canvas {
            id: ring
            anchors.fill: parent
            anchors.margins: 4
            property real progress: root.progress
            onProgressChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const r = width / 2
                ctx.beginPath()
                ctx.moveTo(r, r)
                const start = -Math.PI / 2
                ctx.arc(r, r, r, start, start + 2 * Math.PI * Math.min(1, Math.max(0, progress)), false)
                ctx.closePath()
                ctx.fillStyle = "white"
                ctx.fill()
            }
        }
        Text {
            objectName: "screenshotCountdownText"
            anchors.centerIn: parent
            text: root.remainingText
            font.bold: true
            font.pointSize: 40
            color: "black"
        }
    }
}
