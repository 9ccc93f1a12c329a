import QtQuick

Rectangle {
    width: 41
    height: 17
    radius: 4
    color: XWStyle.newBadgeColor
    border.width: 1
    border.color: XWStyle.cardFrameColor

    Text {
        anchors.centerIn: parent
        text: "NEW!"
        font.bold: true
        font.pixelSize: 10
        color: XWStyle.planTextColor
    }
}
