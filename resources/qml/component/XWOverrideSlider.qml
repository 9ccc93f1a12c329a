import QtQuick

// A slider that streams where the user holds its knob, every 16 ms, without changing its own
// value: the owner overrides a live value with the stream.
XWInputSlider {
    id: root

    property real hoverRadius: 8
    property bool hoverActive: true
    readonly property real pointerPosition: XWFunctions.clamp(0, (hoverArea.mouseX - leftPadding) / availableWidth, 1)

    signal dragged(real normalizedValue)

    MouseArea {
        id: hoverArea
        width: root.width
        height: 2 * root.hoverRadius
        anchors.verticalCenter: parent.verticalCenter
        enabled: root.hoverActive
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.PointingHandCursor
        onReleased: stream.stop()
        onCanceled: stream.stop()
        onPressed: stream.start()
    }

    Timer {
        id: stream
        interval: 16
        repeat: true
        onTriggered: root.dragged(root.pointerPosition)
    }

    Rectangle {
        objectName: "overrideKnob"
        visible: hoverArea.containsMouse || hoverArea.pressed
        width: 2 * root.hoverRadius
        height: width
        radius: root.hoverRadius
        x: root.leftPadding + root.pointerPosition * root.availableWidth - root.hoverRadius
        anchors.verticalCenter: parent.verticalCenter
        color: XWStyle.backgroundColor
        border.width: 2
        border.color: XWStyle.sliderHandleColor
    }
}
