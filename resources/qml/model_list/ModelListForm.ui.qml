import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"
import "../mobile"

// The model list's layout: the tab bar with its more-menu, the model tab's cards and footer,
// the market tab, the AI assistant tab's cards and footer, the save question and the popup that
// sends the selected model to a phone.
Rectangle {
    id: root

    property bool hasNewModel: false
    property bool jp: true
    property bool allDownloadEnabled: true
    property bool officialShown: true
    property bool openEnabled: false
    property bool addEnabled: false
    property bool changeEnabled: false
    property bool aiButtonEnabled: false
    property bool aiModelExists: false
    readonly property alias modelTab: modelTab
    readonly property alias aiTab: aiTab
    readonly property alias marketTab: marketTab
    readonly property alias moreButton: moreButton
    readonly property alias moreMenu: moreMenu
    readonly property alias openFolderMenuItem: openFolderMenuItem
    readonly property alias downloadAllMenuItem: downloadAllMenuItem
    readonly property alias visibleMenuItem: visibleMenuItem
    readonly property alias sendMenuItem: sendMenuItem
    readonly property alias panel: panel
    readonly property alias aiPanel: aiPanel
    readonly property alias market: market
    readonly property alias openButton: openButton
    readonly property alias addButton: addButton
    readonly property alias changeButton: changeButton
    readonly property alias aiButton: aiButton
    readonly property alias sendModelPopup: sendModelPopup
    readonly property alias stack: stack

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
            XWRadioButton {
                id: aiTab
                objectName: "aiTab"
                height: parent.height
                visible: root.jp
                text: qsTr("AI アシスタント")
            }
            XWRadioButton {
                id: marketTab
                objectName: "marketTab"
                height: parent.height
                width: 57 + leftPadding + rightPadding
                visible: root.jp
                text: ""
                XWSVGImage {
                    anchors.centerIn: parent
                    width: 57
                    height: 16
                    source: "qrc:/qml/images/market_logo.svg"
                    color: marketTab.checked ? XWStyle.mainTextColor : XWStyle.noteTextColor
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
            enabled: modelTab.checked || aiTab.checked
        }
        XWMenu {
            id: moreMenu
            x: moreButton.x + moreButton.width - width
            y: moreButton.y + moreButton.height
            XWMenuItem {
                id: openFolderMenuItem
                objectName: "openFolderMenuItem"
                text: qsTr("フォルダを開く")
            }
            XWMenuSeparator {}
            XWMenuItem {
                id: downloadAllMenuItem
                objectName: "downloadAllMenuItem"
                enabled: root.allDownloadEnabled
                text: qsTr("モデルを全てダウンロード")
            }
            XWMenuItem {
                id: visibleMenuItem
                objectName: "visibleMenuItem"
                text: root.officialShown ? qsTr("未ダウンロードのモデルを非表示") : qsTr("未ダウンロードのモデルを表示")
            }
            XWMenuSeparator {
                visible: modelTab.checked
            }
            XWMenuItem {
                id: sendMenuItem
                objectName: "sendMenuItem"
                visible: modelTab.checked
                height: visible ? implicitHeight : 0
                text: qsTr("選択中のモデルをiPhoneに送信")
            }
        }
    }

    StackLayout {
        id: stack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        currentIndex: marketTab.checked ? 1 : aiTab.checked ? 2 : 0

        Item {
            ModelListPanel {
                id: panel
                objectName: "modelPanel"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: modelFooter.top
                popupParent: root
            }
            Rectangle {
                id: modelFooter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 84
                color: XWStyle.footerColor
                Row {
                    anchors.centerIn: parent
                    spacing: 24
                    XWButton {
                        id: openButton
                        objectName: "openButton"
                        height: 44
                        radius: 12
                        enabled: root.openEnabled
                        text: qsTr("新規ウィンドウで開く")
                    }
                    XWButton {
                        id: addButton
                        objectName: "addButton"
                        height: 44
                        radius: 12
                        enabled: root.addEnabled
                        text: qsTr("同じウィンドウに追加")
                    }
                    XWButton {
                        id: changeButton
                        objectName: "changeButton"
                        height: 44
                        radius: 12
                        enabled: root.changeEnabled
                        text: qsTr("変更")
                        mainColor: XWStyle.themeColor
                        borderColor: XWStyle.themeColor
                        textColor: XWStyle.mainTextColor
                        hoveredMainColor: XWStyle.medThemeColor
                        hoveredBorderColor: XWStyle.medThemeColor
                        hoveredTextColor: XWStyle.mainTextColor
                    }
                }
            }
        }
        OrvenaModel {
            id: market
            objectName: "market"
        }
        Item {
            ModelListPanel {
                id: aiPanel
                objectName: "aiPanel"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: aiFooter.top
                popupParent: root
            }
            Rectangle {
                id: aiFooter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 84
                color: XWStyle.footerColor
                XWButton {
                    id: aiButton
                    objectName: "aiButton"
                    anchors.centerIn: parent
                    height: 44
                    radius: 12
                    enabled: root.aiButtonEnabled
                    text: root.aiModelExists ? qsTr("変更") : qsTr("追加")
                    mainColor: XWStyle.themeColor
                    borderColor: XWStyle.themeColor
                    textColor: XWStyle.mainTextColor
                    hoveredMainColor: XWStyle.medThemeColor
                    hoveredBorderColor: XWStyle.medThemeColor
                    hoveredTextColor: XWStyle.mainTextColor
                }
            }
        }
    }

    XWDimOverlay {
        visible: sendModelPopup.visible || panel.editPopup.visible || aiPanel.editPopup.visible
        blockClick: true
    }

    SendModelToMobilePopup {
        id: sendModelPopup
        parent: root
    }
}
