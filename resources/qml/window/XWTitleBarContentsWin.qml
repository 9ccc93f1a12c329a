import QtQuick
import QtQuick.Shapes
import "../component"

// The title bar with minimise, maximise/restore and close buttons at its right end.
XWTitleBarContents {
    id: root

    property bool maximized: false

    reservedRight: 3 * 45

    component WindowButton: Rectangle {
        id: button
        property color hoverColor
        property bool buttonEnabled: true
        readonly property bool hovered: area.containsMouse
        readonly property real glyphOpacity: !buttonEnabled ? 0.2 : (root.windowActive || hovered) ? 0.8 : 0.6
        signal clicked()
        width: 45
        height: root.height
        color: XWFunctions.colorBlend(root.backgroundColor, hoverColor, buttonEnabled && hovered ? 0.8 : 0)
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            enabled: button.buttonEnabled
            onClicked: button.clicked()
        }
    }

    Row {
        anchors.right: parent.right
        height: parent.height

        WindowButton {
            objectName: "minimizeButton"
            hoverColor: root.minimizeButtonBgColor
            buttonEnabled: root.minimizeButtonEnabled
            onClicked: root.minimizeButtonClicked()
            Rectangle {
                width: 10; height: 1
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height - 14
                color: "white"
                opacity: parent.glyphOpacity
            }
        }
        WindowButton {
            objectName: "windowButton"
            hoverColor: root.windowButtonBgColor
            buttonEnabled: root.windowButtonEnabled
            onClicked: root.windowButtonClicked()
            Item {
                anchors.centerIn: parent
                width: 10; height: 10
                opacity: parent.glyphOpacity
                Rectangle {
                    width: root.maximized ? 9 : 10
                    height: width
                    y: root.maximized ? 1 : 0
                    radius: 2
                    color: "transparent"
                    border.width: 1
                    border.color: "white"
                }
                // Restore: a second edge offset above and to the right.
                Shape {
                    visible: root.maximized
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: "white"
                        strokeWidth: 1
                        fillColor: "transparent"
                        startX: 2; startY: 0.5
                        PathLine { x: 9.5; y: 0.5 }
                        PathLine { x: 9.5; y: 8 }
                    }
                }
            }
        }
        WindowButton {
            objectName: "closeButton"
            hoverColor: root.closeButtonBgColor
            buttonEnabled: root.closeButtonEnabled
            radius: root.radius
            onClicked: root.closeButtonClicked()
            Repeater {
                model: [45, -45]
                Rectangle {
                    anchors.centerIn: parent
                    width: 13; height: 1
                    rotation: modelData
                    color: "white"
                    opacity: parent.glyphOpacity
                }
            }
        }
    }
}
