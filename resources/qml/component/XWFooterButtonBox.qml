import QtQuick

Rectangle {
    id: root

    property bool bottomRounded: false
    property alias spacing: row.spacing
    property alias cancelButton: cancel
    property alias acceptButton: accept

    width: 400
    height: 84
    color: XWStyle.footerColor
    radius: bottomRounded ? 12 : 0

    // Only the bottom corners are rounded.
    Rectangle {
        visible: root.bottomRounded
        width: parent.width
        height: root.radius
        color: root.color
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 24

        XWButton {
            id: cancel
            height: 44
            text: qsTr("キャンセル")
        }
        XWButton {
            id: accept
            height: 44
            text: "OK"
            mainColor: XWStyle.themeColor
            borderColor: XWStyle.themeColor
            textColor: XWStyle.mainTextColor
            hoveredMainColor: XWStyle.medThemeColor
            hoveredBorderColor: XWStyle.medThemeColor
            hoveredTextColor: XWStyle.mainTextColor
        }
    }
}
