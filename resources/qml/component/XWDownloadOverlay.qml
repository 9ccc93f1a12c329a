import QtQuick

// A veil over content that is being downloaded, with the share done so far.
Item {
    id: root

    property alias value: bar.value

    width: 400
    height: 400

    Rectangle {
        anchors.fill: parent
        color: XWStyle.backgroundColor
        opacity: 0.5
    }

    Rectangle {
        anchors.centerIn: parent
        width: 160
        height: 24
        radius: 3
        color: XWStyle.themeColor

        XWSVGImage {
            id: icon
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            source: "qrc:/qml/images/icon/download.svg"
            color: XWStyle.mainTextColor
        }
        Rectangle {
            id: bar
            property real value: 0
            anchors.left: icon.right
            anchors.leftMargin: 6
            anchors.right: percent.left
            anchors.verticalCenter: parent.verticalCenter
            height: 4
            radius: 2
            color: XWStyle.lightThemeColor
            Rectangle {
                width: parent.width * XWFunctions.clamp(0, bar.value, 1)
                height: parent.height
                radius: 2
                color: XWStyle.sliderHandleColor
            }
        }
        Text {
            id: percent
            objectName: "percent"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            horizontalAlignment: Text.AlignRight
            text: Math.round(bar.value * 100) + "%"
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.mainTextColor
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
}
