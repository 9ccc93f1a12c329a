import QtQuick
import "../component"

// A track with evenly spaced check points, each labelled; the value is the chosen point. A
// click on a point chooses it; the knob can be dragged and lands on the nearest point.
Item {
    id: root

    property var labels: ["A", "B", "C"]
    property int numberOfCheckPoints: labels.length
    property int selectedCheckPoint: 0
    property int checkBoxSize: 20
    property int stickWidth: 340
    readonly property real trackLength: stickWidth - 2 * checkBoxSize
    property real stepWidth: numberOfCheckPoints > 1 ? (stickWidth - 2 * checkBoxSize) / (numberOfCheckPoints - 1) : 0
    readonly property alias knob: knob

    function knobX(point) { return point * stepWidth + checkBoxSize / 2 + 3 }

    width: stickWidth
    height: 50

    onSelectedCheckPointChanged: if (!dragArea.drag.active) knobAnimation.restartTo(knobX(selectedCheckPoint), 200)

    Rectangle {
        id: track
        x: root.checkBoxSize
        y: 32
        width: root.trackLength
        height: 5
        color: "white"
    }
    Repeater {
        model: root.numberOfCheckPoints
        Item {
            required property int index
            x: root.knobX(index) - 3
            y: track.y + track.height / 2 - root.checkBoxSize / 2
            width: root.checkBoxSize
            height: root.checkBoxSize
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "white"
            }
            XWText {
                anchors.bottom: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.labels[index] !== undefined ? root.labels[index] : ""
                color: "white"
                font.pixelSize: XWStyle.fontMedium
            }
            MouseArea {
                objectName: "checkPoint" + index
                anchors.fill: parent
                onClicked: {
                    root.selectedCheckPoint = index
                    knobAnimation.restartTo(root.knobX(index), 1)
                }
            }
        }
    }
    Rectangle {
        id: knob
        objectName: "knob"
        x: root.knobX(root.selectedCheckPoint)
        y: track.y + track.height / 2 - height / 2
        width: root.checkBoxSize - 6
        height: width
        radius: width / 2
        color: XWStyle.themeColor
        MouseArea {
            id: dragArea
            anchors.fill: parent
            drag.target: knob
            drag.axis: Drag.XAxis
            drag.threshold: 0
            drag.minimumX: root.checkBoxSize / 2 + 3
            drag.maximumX: root.trackLength + root.checkBoxSize / 2 + 3
            onReleased: {
                root.stepWidth = root.numberOfCheckPoints > 1 ? root.trackLength / (root.numberOfCheckPoints - 1) : 0
                const point = root.stepWidth > 0 ? Math.round((knob.x - 3) / root.stepWidth) : 0
                root.selectedCheckPoint = Math.max(0, Math.min(root.numberOfCheckPoints - 1, point))
                knobAnimation.restartTo(root.knobX(root.selectedCheckPoint), 200)
            }
        }
    }
    NumberAnimation {
        id: knobAnimation
        target: knob
        property: "x"
        easing.type: Easing.OutQuad
        function restartTo(x, duration) {
            stop()
            to = x
            knobAnimation.duration = duration
            start()
        }
    }
}
