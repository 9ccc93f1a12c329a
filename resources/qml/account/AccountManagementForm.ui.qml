import QtQuick
import "../component"

// The account window's layout: who is signed in (a link to the account's web page), the update
// button, where the sign-in is kept when the keyring could not take it, and the footer with the
// log-out button.
Rectangle {
    id: root

    property string userName: "user name"
    property string userId: "0000"
    property bool busy: false
    // The owner-only file the sign-in is kept in; empty while the keyring holds it.
    property string tokenFile: ""
    property alias userLinkArea: userLinkArea
    property alias updateButton: updateButton
    property alias logoutButton: logoutButton

    width: 395
    height: 360
    color: XWStyle.backgroundColor

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 44
        anchors.rightMargin: 44
        anchors.topMargin: 22

        XWText {
            height: 20
            verticalAlignment: Text.AlignVCenter
            text: qsTr("orvena ユーザー名:")
        }
        Item {
            width: 1
            height: 3
        }
        Item {
            id: userLink
            width: parent.width
            height: 23

            Row {
                height: parent.height
                spacing: 6

                XWText {
                    id: userLinkText
                    objectName: "userLinkText"
                    height: parent.height
                    width: Math.min(implicitWidth, userLink.width - 20)
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    font.pixelSize: XWStyle.fontBig
                    color: userLinkArea.containsMouse ? XWStyle.lightThemeColor : XWStyle.medThemeColor
                    text: root.userId !== "" ? root.userName + " ( ID:" + root.userId + " )" : root.userName
                }
                XWSVGImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    source: "qrc:/qml/images/icon/external_link.svg"
                    color: userLinkText.color
                }
            }
            MouseArea {
                id: userLinkArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
            }
        }
        Item {
            width: parent.width
            height: 50

            Rectangle {
                y: 22
                width: parent.width
                height: 2
                color: XWStyle.frameColor
                opacity: 0.4
            }
        }
        Item {
            width: 1
            height: 15
        }
        Row {
            height: 28
            spacing: 8

            XWButton {
                id: updateButton
                objectName: "updateButton"
                height: 28
                textMargin: 24
                text: qsTr("更新")
            }
        }
        Item {
            width: 1
            height: 15
            visible: tokenFileNote.visible
        }
        XWText {
            id: tokenFileNote
            objectName: "tokenFileNote"
            width: parent.width
            visible: root.tokenFile !== ""
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 5
            elide: Text.ElideRight
            // The path comes from the file system.
            textFormat: Text.PlainText
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
            text: qsTr("キーリングを使えないため、サインインの情報はあなただけが読めるファイルに保存しています:\n%1").arg(root.tokenFile)
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 84
        color: XWStyle.footerColor

        Column {
            x: 44
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            XWButton {
                id: logoutButton
                objectName: "logoutButton"
                height: 27
                radius: 5
                textMargin: 24
                text: qsTr("ログアウト")
                leftIconVisible: true
                leftIconUrl: "qrc:/qml/images/icon/logout.svg"
                leftIconWidth: 14
                leftIconHeight: 14
                mainColor: XWStyle.logoutButtonColor
                borderColor: XWStyle.logoutButtonColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.hoveredLogoutButtonColor
                hoveredBorderColor: XWStyle.hoveredLogoutButtonColor
                hoveredTextColor: XWStyle.mainTextColor
            }
            XWText {
                text: qsTr("ブラウザでサインアウトページが開きます")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
        }
    }

    XWBusyOverlay {
        visible: root.busy
        blockClick: true
    }
}
