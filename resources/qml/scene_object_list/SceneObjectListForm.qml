import QtQuick
import QtQuick.Controls.Basic
import "../component"
import "detail"

// The layer panel's layout: header with the item list button and the menu, the bar of bulk
// toggles and the trash, and the rows.
Rectangle {
    id: form

    property alias menu: menu
    property alias flick: flick
    property alias column: column
    property alias repeater: repeater
    property alias trashButton: trashButton
    property alias allVisibleButton: allVisibleButton
    property alias allLockButton: allLockButton
    property alias allExpandButton: allExpandButton
    property alias deleteAllMenuItem: deleteAllMenuItem
    property alias fitHeightMenuItem: fitHeightMenuItem
    property alias fitWidthMenuItem: fitWidthMenuItem
    property alias itemListButton: itemListButton
    property Component rowDelegate: null
    property var rows: null

    width: 398
    height: 480
    color: XWStyle.backgroundColor

    Rectangle {
        id: header
        width: parent.width
        height: 40
        color: XWStyle.headerColor

        Rectangle {
            id: itemListButton
            signal clicked()
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            height: 24
            radius: 4
            width: itemListLabel.implicitWidth + 10
            color: XWStyle.cardColor
            Row {
                id: itemListLabel
                anchors.centerIn: parent
                spacing: 4
                XWText { anchors.verticalCenter: parent.verticalCenter; text: "+" }
                XWSVGImage { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; source: "qrc:/qml/images/box-solid.svg" }
                XWText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("アイテム一覧") }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: itemListButton.clicked()
            }
        }
        XWIconButton {
            id: menuButton
            objectName: "menuButton"
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            imageSource: "qrc:/qml/images/more_menu.svg"
            imageWidth: 16
            imageHeight: 16
            onClicked: menu.open()
        }
        XWMenu {
            id: menu
            x: menuButton.x + menuButton.width - width
            y: menuButton.y + menuButton.height
            XWMenuItem { id: deleteAllMenuItem; objectName: "deleteAllMenuItem"; text: qsTr("全てのアイテムを削除") }
            XWMenuSeparator {}
            XWMenuItem { id: fitHeightMenuItem; objectName: "fitHeightMenuItem"; text: qsTr("選択中のアイテムを縦幅に合わせて表示") }
            XWMenuItem { id: fitWidthMenuItem; objectName: "fitWidthMenuItem"; text: qsTr("選択中のアイテムを横幅に合わせて表示") }
        }
    }
    Rectangle { id: line1; anchors.top: header.bottom; width: parent.width; height: 2; color: XWStyle.cardFrameColor; opacity: 0.3 }
    Rectangle {
        id: iconBar
        anchors.top: line1.bottom
        width: parent.width
        height: 30
        color: XWStyle.headerColor
        Row {
            anchors.verticalCenter: parent.verticalCenter
            VisibleIconButton { id: allVisibleButton; objectName: "allVisibleButton" }
            LockIconButton { id: allLockButton; objectName: "allLockButton" }
            DetailFoldButton { id: allExpandButton; objectName: "allExpandButton"; width: 27; height: 27 }
        }
        XWIconButton {
            id: trashButton
            objectName: "trashButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            imageSource: "qrc:/qml/images/trash-alt-solid.svg"
            imageWidth: 14
            imageHeight: 14
        }
    }
    Rectangle { id: line2; anchors.top: iconBar.bottom; width: parent.width; height: 2; color: XWStyle.cardFrameColor }

    Flickable {
        id: flick
        objectName: "rowsFlickable"
        anchors.top: line2.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        ScrollBar.vertical: XWScrollBar {}
        WheelHandler {
            onWheel: function(event) {
                const max = Math.max(0, flick.contentHeight - flick.height)
                flick.contentY = Math.max(0, Math.min(max, flick.contentY - event.angleDelta.y / 2))
            }
        }

        Column {
            id: column
            width: flick.width
            Repeater {
                id: repeater
                model: form.rows
                delegate: form.rowDelegate
            }
        }
    }
}
