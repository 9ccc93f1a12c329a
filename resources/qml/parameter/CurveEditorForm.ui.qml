import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The dark curve area of a connection's detail pane, the size of the window's curve painter that
// is placed into it, with the selected key frame's two value boxes at the ends of its guide
// lines.
Item {
    id: root

    // The curve editor object of the pane's connection.
    property QtObject curveEditor: null
    readonly property bool boxesShown: curveEditor !== null && curveEditor.movable && curveEditor.pointSelected
    property alias mouseArea: mouseArea
    property alias bottomValue: bottomValue
    property alias leftValue: leftValue

    width: 346
    height: 331

    MouseArea {
        id: mouseArea
        objectName: "curveMouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        preventStealing: true
    }

    XWTextField {
        id: bottomValue
        objectName: "bottomValue"
        z: 100
        visible: root.boxesShown
        width: 46
        height: 23
        radius: 4
        padding: 0
        rightPadding: percent.width
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        placeholderText: ""
        x: 53 - width / 2 + 256 * (root.curveEditor ? root.curveEditor.normalizedSelectedX : 0)
        y: 285
        validator: IntValidator {}

        XWText {
            id: percent
            width: 16
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
            text: "%"
        }
    }

    XWTextField {
        id: leftValue
        objectName: "leftValue"
        z: 100
        visible: root.boxesShown
        width: 38
        height: 23
        radius: 4
        padding: 0
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        placeholderText: ""
        x: 8
        y: 275 - height / 2 - 256 * (root.curveEditor ? root.curveEditor.normalizedSelectedY : 0)
        validator: DoubleValidator {
            locale: "C"
        }
    }
}
