import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The first-use setup: the chat AI's connection and the one download of the speech and emotion
// data.
Item {
    id: root

    property string helpUrl: ""
    property bool insecureApiKey: false
    property bool downloadInProgress: false
    property bool downloadExtracting: false
    property bool downloadError: false
    property bool downloadCompleted: false
    property real downloadProgress: 0

    property alias urlField: urlField
    property alias modelField: modelField
    property alias apiKeyField: apiKeyField
    property alias downloadButton: downloadButton
    property alias skipButton: skipButton
    property alias confirmButton: confirmButton

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: footer.height
        contentHeight: content.implicitHeight + 32
        clip: true

        Column {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            XWText {
                font.pixelSize: XWStyle.fontXXBig
                font.bold: true
                text: qsTr("初期セットアップ")
            }
            XWText {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                text: qsTr("チャットAIとの接続設定が必須です。APIキーの取得方法など、詳しい使い方は<a href=\"%1\">こちら</a>").arg(root.helpUrl)
            }
            XWText { text: qsTr("接続先 URL") }
            XWTextField {
                id: urlField
                objectName: "setupUrlField"
                width: parent.width
                height: 36
                placeholderText: "https://api.example.com/v1"
            }
            XWText { text: qsTr("モデル名") }
            XWTextField {
                id: modelField
                objectName: "setupModelField"
                width: parent.width
                height: 36
                placeholderText: "model-name"
            }
            XWText { text: qsTr("API キー") }
            Row {
                width: parent.width
                spacing: 4
                XWTextField {
                    id: apiKeyField
                    objectName: "setupApiKeyField"
                    width: parent.width - 40
                    height: 36
                    placeholderText: "your-api-key"
                    echoMode: eye.shown ? TextInput.Normal : TextInput.Password
                }
                XWIconButton {
                    id: eye
                    property bool shown: false
                    width: 36
                    height: 36
                    imageWidth: 18
                    imageHeight: 16
                    imageSource: shown ? "qrc:/qml/images/eye-slash-solid.svg" : "qrc:/qml/images/eye-solid.svg"
                    onClicked: shown = !shown
                }
            }
            XWText {
                visible: root.insecureApiKey
                width: parent.width
                wrapMode: Text.Wrap
                color: XWStyle.errorTextColor
                text: qsTr("APIキーを使用する場合は https の接続先を指定してください")
            }
            XWText {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("音声入力・読み上げ・感情分析に必要なデータ（%1）をダウンロードします").arg("2.8GB")
            }
            XWButton {
                id: downloadButton
                objectName: "setupDownloadButton"
                height: 32
                radius: 8
                text: qsTr("ダウンロード")
            }
            ProgressBar {
                objectName: "setupProgress"
                width: parent.width
                visible: root.downloadInProgress && !root.downloadError
                indeterminate: root.downloadExtracting || root.downloadProgress <= 0
                value: root.downloadProgress
            }
            XWText {
                objectName: "setupStatus"
                color: root.downloadError ? XWStyle.errorTextColor : XWStyle.mainTextColor
                text: root.downloadError ? qsTr("ダウンロードに失敗しました")
                      : root.downloadExtracting ? qsTr("展開中…")
                      : root.downloadCompleted ? qsTr("ダウンロード済み") : ""
            }
        }
    }

    Row {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        height: 40
        spacing: 16
        XWButton {
            id: skipButton
            objectName: "setupSkipButton"
            height: 40
            width: Math.max(120, implicitWidth)
            radius: 10
            text: qsTr("後で設定")
        }
        XWButton {
            id: confirmButton
            objectName: "setupConfirmButton"
            height: 40
            width: 120
            radius: 10
            mainColor: XWStyle.themeColor
            borderColor: XWStyle.themeColor
            textColor: XWStyle.mainTextColor
            hoveredMainColor: XWStyle.lightThemeColor
            hoveredTextColor: XWStyle.mainTextColor
            text: qsTr("確定")
        }
    }
}
