import QtQuick
import QtQuick.Controls.Basic
import "../component"
import "../mobile"

// The model list's layout: the tab bar with its more-menu button, the model tab's cards, and
// the popup that sends the selected model to a phone.
Rectangle {
    id: root

    property bool hasNewModel: false
    readonly property alias modelTab: modelTab
    readonly property alias moreButton: moreButton
    readonly property alias moreMenu: moreMenu
    readonly property alias sendMenuItem: sendMenuItem
    readonly property alias panel: panel
    readonly property alias sendModelPopup: sendModelPopup

    width: 548
    height: 578
    color: XWStyle.backgroundColor

    Rectangle {
        id: tabBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 20
        height: 44
        radius: 8
        color: XWStyle.tabColor

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 36
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            spacing: 16
            XWRadioButton {
                id: modelTab
                objectName: "modelTab"
                height: parent.height
                text: qsTr("モデル")
                checked: true
                XWNotificationDot {
                    visible: root.hasNewModel
                }
            }
        }
        XWIconButton {
            id: moreButton
            objectName: "moreButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 8
            imageSource: "qrc:/qml/images/more_menu.svg"
            imageWidth: 16
            imageHeight: 16
            enabled: modelTab.checked
        }
        XWMenu {
            id: moreMenu
            x: moreButton.x + moreButton.width - width
            y: moreButton.y + moreButton.height
            XWMenuItem {
                id: sendMenuItem
                objectName: "sendMenuItem"
                visible: modelTab.checked
                text: qsTr("選択中のモデルをiPhoneに送信")
            }
        }
    }

    ModelListPanel {
        id: panel
        objectName: "modelPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
    }

    XWDimOverlay {
        visible: sendModelPopup.visible
        blockClick: true
    }

    SendModelToMobilePopup {
        id: sendModelPopup
        parent: root
    }
}
