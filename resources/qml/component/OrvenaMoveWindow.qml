import QtQuick
import QtQuick.Controls.Basic

// Asks before a market page opens in the browser, showing the address it will open.
Window {
    id: root

    property string url: ""
    readonly property alias openButton: openButton
    readonly property alias noticeBox: noticeBox

    // The user agreed to open the page.
    signal openRequested(string url)

    // The market's name: the question itself is in the window.
    title: "orvena"
    flags: XWStyle.windowFlags
    color: XWStyle.backgroundColor
    width: 420
    height: 180
    minimumWidth: 420
    minimumHeight: 180

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 6
        XWText {
            text: qsTr("ブラウザで")
        }
        TextField {
            objectName: "urlField"
            width: parent.width
            readOnly: true
            selectByMouse: true
            text: root.url
            color: XWStyle.mainTextColor
            font.pixelSize: XWStyle.fontSmall
            background: Rectangle { color: "transparent" }
        }
        XWText {
            text: qsTr("にアクセスします。")
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 60
        color: XWStyle.footerColor
        XWCheckBox {
            id: noticeBox
            objectName: "noticeBox"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("次回から確認しない")
            checked: !XWSettings.mainWindow.browseNotice
            onClicked: XWSettings.mainWindow.browseNotice = !checked
        }
        XWButton {
            id: openButton
            objectName: "openButton"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 100
            height: 36
            radius: 8
            text: qsTr("開く")
            mainColor: XWStyle.themeColor
            borderColor: XWStyle.themeColor
            textColor: XWStyle.mainTextColor
            hoveredMainColor: XWStyle.medThemeColor
            hoveredBorderColor: XWStyle.medThemeColor
            hoveredTextColor: XWStyle.mainTextColor
            onClicked: {
                root.openRequested(root.url)
                root.close()
            }
        }
    }
}
