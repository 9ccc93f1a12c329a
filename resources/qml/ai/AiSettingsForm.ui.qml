import QtQuick
import QtQuick.Controls.Basic
import "../component"

// Every setting of the AI assistant on one page of titled cards, indexed in a sidebar: the chat
// AI's connection, the user's profile, speech output, speech input, emotion analysis, captions,
// the cost limits and the manual.
XWSplitIndexView {
    id: root

    property string connectionStatus: "Disconnected"
    property bool insecureApiKey: false
    property bool ttsAvailable: true
    property bool ttsEnabled: false
    property bool voicevoxModelInstalled: false
    property string voicevoxDownloadState: "Idle"
    property real voicevoxDownloadProgress: 0
    property var voiceNames: []
    property var outputDeviceNames: []
    property string sttDownloadState: ""
    property real sttDownloadProgress: 0
    property string emotionStatus: ""
    property string helpUrl: ""

    readonly property alias cloudAiCard: cloudAiCard
    readonly property alias profileCard: profileCard
    readonly property alias voicevoxCard: voicevoxCard
    readonly property alias sttCard: sttCard
    readonly property alias emotionCard: emotionCard
    readonly property alias subtitleCard: subtitleCard
    readonly property alias costLimitCard: costLimitCard
    readonly property alias supportCard: supportCard
    readonly property alias settingsSplitView: root

    readonly property alias urlField: urlField
    readonly property alias modelField: modelField
    readonly property alias apiKeyField: apiKeyField
    readonly property alias systemPromptArea: systemPromptArea
    readonly property alias nicknameField: nicknameField.field
    readonly property alias likesField: likesField.field
    readonly property alias dislikesField: dislikesField.field
    readonly property alias hobbiesField: hobbiesField.field
    readonly property alias ttsSwitch: ttsSwitch
    readonly property alias voicevoxDownloadButton: voicevoxDownload.button
    readonly property alias voicevoxCancelButton: voicevoxDownload.cancel
    readonly property alias volumeSlider: volumeSlider
    readonly property alias speedSlider: speedSlider
    readonly property alias voiceComboBox: voiceComboBox
    readonly property alias outputDeviceComboBox: outputDeviceComboBox
    readonly property alias sttDownloadButton: sttDownload.button
    readonly property alias sttCancelButton: sttDownload.cancel
    readonly property alias emotionSwitch: emotionSwitch
    readonly property alias emotionDownloadButton: emotionDownloadButton
    readonly property alias emotionCancelButton: emotionCancelButton
    readonly property alias subtitleSwitch: subtitleSwitch
    readonly property alias subtitleFileRadio: subtitleFileRadio
    readonly property alias subtitleObsRadio: subtitleObsRadio
    readonly property alias runawayGuard: runawayGuard
    readonly property alias roundTripLimit: roundTripLimit
    readonly property alias summarize: summarize

    Component.onCompleted: {
        sidebar.preferredWidth = 230
        sidebar.minimumWidth = 120
        contents.minimumWidth = 360
    }

    // A titled card.
    component SettingsCard: Column {
        id: card
        property string title
        default property alias cardContent: inner.data
        width: parent ? parent.width : 0
        spacing: 8
        XWText {
            text: card.title
            font.pixelSize: XWStyle.fontXXBig
            font.bold: true
        }
        Rectangle {
            width: card.width
            height: inner.implicitHeight + 24 + 16
            radius: 12
            color: XWStyle.cardColor
            border.color: XWStyle.cardFrameColor
            border.width: 1
            Column {
                id: inner
                x: 16
                y: 24
                width: parent.width - 32
                spacing: 16
            }
        }
    }

    // A label over a one-line field.
    component ProfileField: Column {
        property alias label: labelText.text
        property alias field: field
        width: parent ? parent.width : 0
        spacing: 4
        XWText { id: labelText }
        XWTextField {
            id: field
            width: parent.width
            height: 36
        }
    }

    // A switch over a number field; an empty field takes the recommended value.
    component CostLimitControl: Column {
        property alias label: limitSwitch.text
        property alias limitSwitch: limitSwitch
        property alias field: limitField
        property alias unit: unitText.text
        width: parent ? parent.width : 0
        spacing: 4
        XWSwitch { id: limitSwitch }
        Row {
            spacing: 8
            XWTextField {
                id: limitField
                enabled: limitSwitch.checked
                width: 140
                height: 36
                horizontalAlignment: TextInput.AlignRight
                maximumLength: 6
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
            }
            XWText {
                id: unitText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // A data download's button, cancel button, progress bar and status line.
    component DownloadRow: Column {
        property string state: "Idle"
        property real progress: 0
        property bool installed: false
        property alias button: downloadButton
        property alias cancel: cancelButton
        width: parent ? parent.width : 0
        spacing: 6
        Row {
            spacing: 8
            XWButton {
                id: downloadButton
                height: 32
                radius: 8
                text: parent.parent.installed ? qsTr("ダウンロード済み") : qsTr("ダウンロード")
                enabled: !parent.parent.installed && parent.parent.state !== "Downloading" && parent.parent.state !== "Extracting"
            }
            XWButton {
                id: cancelButton
                height: 32
                radius: 8
                visible: parent.parent.state === "Downloading"
                text: qsTr("キャンセル")
            }
        }
        ProgressBar {
            width: parent.width
            from: 0
            to: 1
            visible: parent.state === "Downloading" || parent.state === "Extracting"
            indeterminate: parent.state === "Extracting" || parent.progress <= 0
            value: parent.progress
        }
        XWText {
            visible: text !== ""
            color: parent.state === "Error" ? XWStyle.errorTextColor : XWStyle.mainTextColor
            text: parent.state === "Extracting" ? qsTr("展開中…") : parent.state === "Error" ? qsTr("ダウンロードに失敗しました") : ""
        }
    }

    SettingsCard {
        id: cloudAiCard
        objectName: "cloudAiCard"
        title: qsTr("チャットAI")

        Item {
            width: parent.width
            height: 20
            XWText { text: qsTr("接続先 URL") }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: statusText.color
                }
                XWText {
                    id: statusText
                    objectName: "connectionStatusText"
                    font.pixelSize: XWStyle.fontSmall
                    color: root.connectionStatus === "Connected" ? XWStyle.connectedColor
                           : root.connectionStatus === "Connecting" ? XWStyle.waitingColor : XWStyle.errorTextColor
                    text: root.connectionStatus === "Connected" ? qsTr("接続成功")
                          : root.connectionStatus === "Connecting" ? qsTr("接続中") : qsTr("未接続")
                    HoverHandler { id: statusHover }
                    XWToolTip {
                        visible: statusHover.hovered && root.connectionStatus !== "Connecting"
                        text: root.connectionStatus === "Connected" ? qsTr("チャットに失敗する場合、モデル名を確認してください")
                                                                    : qsTr("URL または API キーを確認してください")
                    }
                }
            }
        }
        XWTextField {
            id: urlField
            objectName: "urlField"
            width: parent.width
            height: 36
            placeholderText: "https://api.example.com/v1"
        }
        XWText { text: qsTr("モデル名") }
        XWTextField {
            id: modelField
            objectName: "modelField"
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
                objectName: "apiKeyField"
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
            objectName: "insecureKeyWarning"
            visible: root.insecureApiKey
            width: parent.width
            wrapMode: Text.Wrap
            color: XWStyle.errorTextColor
            text: qsTr("APIキーを使用する場合は https の接続先を指定してください")
        }
        XWText {
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.noteTextColor
            text: qsTr("API キーはデバイスに安全に保存されます。")
        }
        XWText { text: qsTr("AI の性格・設定") }
        XWTextArea {
            id: systemPromptArea
            objectName: "systemPromptArea"
            width: parent.width
            height: 120
            placeholderText: qsTr("AI の性格や口調を自由に記述してください")
        }
    }

    SettingsCard {
        id: profileCard
        title: qsTr("ユーザープロフィール")

        XWText {
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.noteTextColor
            text: qsTr("あなたの情報を AI に伝えて会話に反映させます。複数の項目はカンマ区切りで入力してください。")
        }
        XWText {
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.noteTextColor
            text: qsTr("入力内容はこの端末に保存され、会話時に設定した AI へ送信されます。パスワードや口座情報などの機密情報は入力しないでください。")
        }
        ProfileField { id: nicknameField; label: qsTr("呼び名"); field.placeholderText: qsTr("AI からの呼ばれ方") }
        ProfileField { id: likesField; label: qsTr("好きなもの"); field.placeholderText: qsTr("例: ラーメン, 映画, ...") }
        ProfileField { id: dislikesField; label: qsTr("苦手なもの"); field.placeholderText: qsTr("例: ピーマン, 早起き, ...") }
        ProfileField { id: hobbiesField; label: qsTr("趣味"); field.placeholderText: qsTr("例: ゲーム, 読書, ...") }
    }

    SettingsCard {
        id: voicevoxCard
        objectName: "voicevoxCard"
        title: qsTr("読み上げ（VOICEVOX）")

        XWSwitch {
            id: ttsSwitch
            objectName: "ttsSwitch"
            text: qsTr("AI の応答を読み上げる")
            enabled: root.ttsAvailable && root.voicevoxModelInstalled
        }
        XWText {
            visible: !root.ttsAvailable
            text: qsTr("お使いの環境では読み上げを利用できません")
        }
        XWText { visible: root.ttsAvailable; text: qsTr("音声データ") }
        XWText {
            visible: root.ttsAvailable && !root.voicevoxModelInstalled
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("読み上げには音声データ（約1GB）のダウンロードが必要です")
        }
        DownloadRow {
            id: voicevoxDownload
            visible: root.ttsAvailable
            state: root.voicevoxDownloadState
            progress: root.voicevoxDownloadProgress
            installed: root.voicevoxModelInstalled
        }
        Column {
            width: parent.width
            spacing: 16
            enabled: root.ttsAvailable && root.ttsEnabled
            opacity: root.ttsEnabled ? 1 : 0.3

            XWText { text: qsTr("音量") }
            Slider {
                id: volumeSlider
                objectName: "volumeSlider"
                width: parent.width
                from: 0
                to: 1
            }
            XWText { text: qsTr("速度") }
            Slider {
                id: speedSlider
                objectName: "speedSlider"
                width: parent.width
                from: 0.5
                to: 2.0
            }
            XWText { text: qsTr("音声") }
            XWComboBox {
                id: voiceComboBox
                objectName: "voiceComboBox"
                width: parent.width
                height: 36
                maxPopupHeight: 320
                textModel: root.voiceNames
                enabled: root.voiceNames.length > 0
                displayText: currentIndex < 0 ? qsTr("- - -選択してください- - -") : (textModel[currentIndex] || "")
            }
            XWText { text: qsTr("出力デバイス") }
            XWComboBox {
                id: outputDeviceComboBox
                objectName: "outputDeviceComboBox"
                width: parent.width
                height: 36
                textModel: root.outputDeviceNames
            }
        }
    }

    SettingsCard {
        id: sttCard
        objectName: "sttCard"
        title: qsTr("音声入力")

        XWText { text: qsTr("音声認識モデル") }
        XWText {
            visible: root.sttDownloadState !== "Installed"
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("音声入力には音声認識モデル（約1GB）のダウンロードが必要です")
        }
        DownloadRow {
            id: sttDownload
            state: root.sttDownloadState
            progress: root.sttDownloadProgress
            installed: root.sttDownloadState === "Installed"
        }
    }

    SettingsCard {
        id: emotionCard
        objectName: "emotionCard"
        title: qsTr("感情分析")

        XWSwitch {
            id: emotionSwitch
            objectName: "emotionSwitch"
            text: qsTr("会話からAIの感情を分析する")
        }
        XWText { text: qsTr("感情分析モデル") }
        XWText {
            readonly property bool present: root.emotionStatus === "Installed" || root.emotionStatus === "RuntimeError"
            visible: !present
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("感情分析には会話内容から感情を推定するモデル（%1）のダウンロードが必要です").arg("768MB")
        }
        Row {
            spacing: 8
            XWButton {
                id: emotionDownloadButton
                height: 32
                radius: 8
                text: root.emotionStatus === "Installed" || root.emotionStatus === "RuntimeError" ? qsTr("ダウンロード済み") : qsTr("ダウンロード")
                enabled: root.emotionStatus !== "Installed" && root.emotionStatus !== "Downloading" && root.emotionStatus !== "RuntimeError"
            }
            XWButton {
                id: emotionCancelButton
                height: 32
                radius: 8
                visible: root.emotionStatus === "Downloading"
                text: qsTr("キャンセル")
            }
        }
        ProgressBar {
            width: parent.width
            visible: root.emotionStatus === "Downloading"
            indeterminate: true
        }
        XWText {
            visible: root.emotionStatus === "DownloadError"
            color: XWStyle.errorTextColor
            text: qsTr("ダウンロードに失敗しました")
        }
        XWText {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            font.pixelSize: XWStyle.fontSmall
            text: qsTr("このローカルモデルは Google Gemma を使用します。<a href=\"%1\">Gemma 利用規約</a>および Prohibited Use Policy が適用されます。").arg("https://ai.google.dev/gemma/terms")
        }
    }

    SettingsCard {
        id: subtitleCard
        objectName: "subtitleCard"
        title: qsTr("OBS 字幕出力")

        XWSwitch {
            id: subtitleSwitch
            objectName: "subtitleSwitch"
            text: qsTr("AI の応答を字幕として出力する")
        }
        XWText { text: qsTr("出力方式") }
        Row {
            spacing: 16
            XWRadioButton { id: subtitleFileRadio; text: qsTr("ファイル") }
            XWRadioButton { id: subtitleObsRadio; text: qsTr("OBS WebSocket") }
        }
        ProfileField { id: baseNameRow; visible: subtitleFileRadio.checked; label: qsTr("出力ファイル名"); field.placeholderText: "subtitle" }
        ProfileField { id: wsUrlRow; visible: subtitleObsRadio.checked; label: qsTr("接続先 URL"); field.placeholderText: "ws://localhost:4455" }
        ProfileField { id: passwordRow; visible: subtitleObsRadio.checked; label: qsTr("パスワード"); field.echoMode: TextInput.Password }
        XWText {
            visible: subtitleObsRadio.checked
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.noteTextColor
            text: qsTr("OBS の「ツール → WebSocket サーバー設定」でサーバーを有効にし、上記ソース名と同じ名前のテキストソースを作成してください。")
        }
        ProfileField { id: sourceRow; visible: subtitleObsRadio.checked; label: qsTr("ソース名"); field.placeholderText: qsTr("AI 字幕") }
    }

    SettingsCard {
        id: costLimitCard
        objectName: "costLimitCard"
        title: qsTr("使用量の制限")

        CostLimitControl { id: runawayGuard; label: qsTr("音声入力の稼働時間の上限"); unit: qsTr("分"); field.placeholderText: "120" }
        CostLimitControl { id: roundTripLimit; label: qsTr("会話往復数の上限"); unit: qsTr("往復"); field.placeholderText: "1500" }
        CostLimitControl { id: summarize; label: qsTr("会話履歴の自動要約"); unit: qsTr("往復ごと"); field.placeholderText: "10" }
    }

    SettingsCard {
        id: supportCard
        title: qsTr("サポート")

        XWButton {
            id: manualButton
            objectName: "manualButton"
            height: 32
            radius: 8
            rightIconVisible: true
            text: qsTr("詳しい使い方")
            onClicked: Qt.openUrlExternally(root.helpUrl)
        }
    }

    property alias subtitleBaseNameField: baseNameRow.field
    property alias subtitleWsUrlField: wsUrlRow.field
    property alias subtitlePasswordField: passwordRow.field
    property alias subtitleSourceField: sourceRow.field
}
