import QtQuick
import QtQuick.Controls.Basic

BusyIndicator {
    id: root

    property color color: XWStyle.themeColor

    implicitWidth: 64
    implicitHeight: 64

    contentItem: Item {
        id: dots
        implicitWidth: 64
        implicitHeight: 64
        opacity: root.running ? 1 : 0

        Behavior on opacity { OpacityAnimator { duration: 250 } }

        RotationAnimator {
            target: dots
            running: root.visible && root.running
            from: 0
            to: 360
            loops: Animation.Infinite
            duration: 1250
        }

        Repeater {
            model: 6
            Rectangle {
                required property int index
                width: 10
                height: 10
                radius: 5
                color: root.color
                x: dots.width / 2 - width / 2 + (dots.width / 2 - width / 2) * Math.cos(index * Math.PI / 3)
                y: dots.height / 2 - height / 2 + (dots.height / 2 - height / 2) * Math.sin(index * Math.PI / 3)
            }
        }
    }
}
