import QtQuick
import "../component"

// What the AI assistant does with the user's data, shown when the model library's AI assistant
// tab opens until "do not show again" is checked.
Window {
    id: root

    property bool jp: true
    readonly property alias notShowAgainCheckBox: notShowAgain

    title: qsTr("AI アシスタント機能について")
    flags: XWStyle.windowFlags
    color: XWStyle.backgroundColor
    width: 600
    height: minimumHeight
    minimumWidth: 600
    minimumHeight: notice.implicitHeight + 108

    AiHelp {
        id: help
    }

    XWText {
        id: notice
        objectName: "usageNotice"
        x: 24
        y: 24
        width: root.width - 48
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        text: "<style>a { color: " + XWStyle.medThemeColor + "; } ul { margin-left: 8px; -qt-list-indent: 0; }</style><ul>"
              + "<li>" + qsTr("ご利用のチャットAI（ChatGPT, Gemini, ローカルLLMなど）と連携する機能です") + "</li>"
              + "<li>" + qsTr("VexaloモデルのデータはチャットAIへ送信されず、学習にも利用されません") + "</li>"
              + "<li>" + qsTr("チャット内容・キャラクター設定など、AIとの対話のための入力情報は接続先AIに送信され、各サービスの規約・設定に基づいて取り扱われます") + "</li>"
              + "<li>" + qsTr("詳しい使い方は<a href=\"%1\">こちら</a>").arg(help.pageUrl(root.jp ? 0 : 1)) + "</li></ul>"
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 60
        color: XWStyle.footerColor

        XWCheckBox {
            id: notShowAgain
            objectName: "notShowAgainCheckBox"
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("次回から表示しない")
            // Checked means the notice stays away.
            checked: !XWSettings.modelWindow.aiAssistantNotice
            onToggled: XWSettings.modelWindow.aiAssistantNotice = !checked
        }
        XWButton {
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 100
            height: 36
            radius: 8
            text: qsTr("閉じる")
            onClicked: root.close()
        }
    }
}
