import QtQuick

Rectangle {
    width: 4
    height: 4
    radius: 2
    color: XWStyle.notificationBadgeColor
    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.topMargin: 10
    anchors.rightMargin: 0
}
