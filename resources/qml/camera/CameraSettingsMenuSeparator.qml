import QtQuick
import "../component"

Item {
    width: parent ? parent.width : 0
    height: 20
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: XWStyle.mainTextColor
        opacity: 0.23
    }
}
