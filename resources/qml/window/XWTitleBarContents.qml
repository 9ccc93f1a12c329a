import QtQuick
import "../component"
import XWContext as App

// The title bar's content: icon, title and the recording clock. Its clock counts while
// recording is on, from the moment it turns on.
Item {
    id: root

    property string title: "title"
    property bool windowActive: true
    property bool recording: false
    property bool finalizing: false
    property real radius: 0
    property color titleTextColor: XWStyle.mainTextColor
    property color backgroundColor: XWStyle.titleBarColor
    property color recordTextColor: XWStyle.errorTextColor
    property color minimizeButtonBgColor: XWFunctions.colorBlend(backgroundColor, "white", 0.2)
    property color windowButtonBgColor: XWFunctions.colorBlend(backgroundColor, "white", 0.2)
    property color closeButtonBgColor: XWFunctions.colorBlend(backgroundColor, "#ff0000", 0.8)
    property bool minimizeButtonEnabled: true
    property bool windowButtonEnabled: true
    property bool closeButtonEnabled: true
    // What the bar keeps free at its right end (window buttons), which the title never reaches.
    property real reservedRight: 0
    property int seconds: 0
    readonly property string recordText: finalizing ? qsTr("●停止中")
                                                    : qsTr("●録画中") + " " + twoDigits(Math.floor(seconds / 60)) + ":" + twoDigits(seconds % 60)

    signal minimizeButtonClicked()
    signal windowButtonClicked()
    signal closeButtonClicked()

    function twoDigits(value) {
        return value < 10 ? "0" + value : String(value)
    }

    Timer {
        id: clock
        interval: 1000
        repeat: true
        onTriggered: root.seconds += 1
    }

    function startClock() {
        root.seconds = 0
        console.log("Start recording")
        clock.restart()
    }
    function stopClock() {
        if (!clock.running)
            return
        clock.stop()
        console.log("Stop recording", root.seconds)
    }

    onRecordingChanged: {
        if (recording && enabled)
            startClock()
        else if (!recording)
            stopClock()
    }
    Component.onCompleted: if (recording && enabled) startClock()

    Row {
        x: 6
        height: parent.height
        spacing: 4

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            source: "../images/icon_128x128.png"
            sourceSize: Qt.size(40, 40)
        }
        // Titles quote model names: one line, cut before the clock and the buttons.
        Text {
            objectName: "titleText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.width - 6 - 24 - root.reservedRight
                                                       - (recordLabel.visible ? recordLabel.implicitWidth + 4 : 0) - 8))
            text: App.XWShownText.line(root.title)
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            elide: Text.ElideRight
            color: root.titleTextColor
            font.pixelSize: 12
            opacity: root.windowActive ? 1 : 0.7
        }
        Text {
            id: recordLabel
            objectName: "recordText"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.recording
            text: root.recordText
            color: root.recordTextColor
            font.pixelSize: 12
        }
    }
}
