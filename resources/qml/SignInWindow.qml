import QtQuick
import QtQuick.Layouts
import XWContext as App
import "component"

// The small window that sends the user to the browser to sign in.
Window {
    id: root

    property bool waiting: false
    property string errorMessage: ""
    property bool offline: false
    readonly property var account: App.VizaGui.account || null
    property string signInAddress: account ? account.signInAddress : ""

    // The window never cuts its content off: it keeps 460 × 280 as its least size and grows to
    // the column's height, which depends on the font and on the notices that show, so that the
    // button always stays inside.
    readonly property int contentHeight: Math.ceil(content.implicitHeight) + 2 * content.anchors.margins

    flags: Qt.Dialog
    width: 460
    height: minimumHeight
    minimumWidth: 460
    minimumHeight: Math.max(280, contentHeight)
    visible: true
    color: XWStyle.backgroundColor
    title: qsTr("orvena アカウント")

    Connections {
        target: root.account
        ignoreUnknownSignals: true
        function onSignedIn() { root.close() }
        function onSignInFailed(error) { root.failed(error) }
    }

    // A failure that leaves the sign-in page's address is a browser that did not open: the
    // attempt waits on for the page opened by hand from that address, which stays with the
    // failure's message. Any other failure ends the attempt.
    function failed(error) {
        root.waiting = root.signInAddress !== ""
        root.errorMessage = error
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 40
        spacing: 20

        Text {
            text: qsTr("orvena アカウントでサインイン")
            color: XWStyle.mainTextColor
            font.pixelSize: 18
        }
        Text {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: XWStyle.mainTextColor
            text: root.waiting
                  ? qsTr("ブラウザでの認証を待っています…\nブラウザでサインインを完了すると自動で続行します。")
                  : qsTr("「ブラウザでサインイン」を押すと既定のブラウザが開きます。\nブラウザで orvena アカウントにサインインしてください。")
        }
        // The sign-in page's address while a sign-in waits for it: the default browser may open
        // on another screen or workspace, or not at all.
        ColumnLayout {
            Layout.fillWidth: true
            visible: root.signInAddress !== ""
            spacing: 6

            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
                text: qsTr("ブラウザが開かないときは、このアドレスをブラウザで開いてください。")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                TextEdit {
                    objectName: "signInAddress"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    textFormat: TextEdit.PlainText
                    color: XWStyle.noteTextColor
                    selectionColor: XWStyle.medThemeColor
                    font.pixelSize: XWStyle.fontSmall
                    text: root.signInAddress
                }
                XWButton {
                    objectName: "copySignInAddressButton"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 24
                    radius: 5
                    textMargin: 12
                    text: qsTr("コピー")
                    onClicked: {
                        if (root.account)
                            root.account.copySignInAddress()
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            visible: root.errorMessage !== ""
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: XWStyle.errorColor
            text: root.errorMessage
        }
        Text {
            Layout.fillWidth: true
            visible: root.offline && root.errorMessage === ""
            wrapMode: Text.Wrap
            color: XWStyle.errorColor
            text: qsTr("[N001] 認証サーバーとの通信に失敗しました。\nネットワーク接続を確認してから、もう一度サインインしてください。")
        }
        Item {
            Layout.fillHeight: true
        }
        XWButton {
            objectName: "signInButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 220
            Layout.preferredHeight: 43
            radius: 12
            text: root.waiting ? qsTr("もう一度ブラウザを開く") : qsTr("ブラウザでサインイン")
            textColor: XWStyle.mainTextColor
            mainColor: XWStyle.themeColor
            borderColor: XWStyle.themeColor
            hoveredMainColor: XWStyle.medThemeColor
            hoveredBorderColor: XWStyle.medThemeColor
            hoveredTextColor: XWStyle.mainTextColor
            onClicked: {
                root.errorMessage = ""
                root.waiting = true
                if (root.account)
                    root.account.signIn()
            }
        }
    }
}
