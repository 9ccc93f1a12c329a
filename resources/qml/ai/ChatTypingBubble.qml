import QtQuick
import "../component"

// A bubble of three bouncing dots: someone is speaking or the AI is thinking.
Item {
    id: root

    property bool isUser: false
    property url iconSource: ""

    width: ListView.view ? ListView.view.width : 200
    height: visible ? 32 : 0

    Image {
        visible: !root.isUser
        width: 24
        height: 24
        sourceSize: Qt.size(48, 48)
        fillMode: Image.PreserveAspectCrop
        source: root.iconSource.toString() !== "" ? root.iconSource : "qrc:/qml/images/noimage.png"
    }

    Rectangle {
        x: root.isUser ? root.width - width : 32
        width: 56
        height: 32
        radius: 12
        color: root.isUser ? XWStyle.medThemeColor : XWStyle.cardColor

        Row {
            anchors.centerIn: parent
            spacing: 5
            Repeater {
                model: 3
                Rectangle {
                    id: dot
                    required property int index
                    width: 6
                    height: 6
                    radius: 3
                    color: XWStyle.mainTextColor
                    opacity: 0.4
                    SequentialAnimation {
                        running: root.visible
                        loops: Animation.Infinite
                        PauseAnimation { duration: dot.index * 160 }
                        ParallelAnimation {
                            NumberAnimation { target: dot; property: "y"; from: 0; to: -6; duration: 300; easing.type: Easing.OutQuad }
                            NumberAnimation { target: dot; property: "opacity"; from: 0.4; to: 1.0; duration: 300; easing.type: Easing.OutQuad }
                        }
                        ParallelAnimation {
                            NumberAnimation { target: dot; property: "y"; from: -6; to: 0; duration: 300; easing.type: Easing.InQuad }
                            NumberAnimation { target: dot; property: "opacity"; from: 1.0; to: 0.4; duration: 300; easing.type: Easing.InQuad }
                        }
                        PauseAnimation { duration: (2 - dot.index) * 160 }
                    }
                }
            }
        }
    }
}
