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
    property string voicevoxDownloadError: ""
    property var voiceNames: []
    property var outputDeviceNames: []
    property string sttDownloadState: ""
    property real sttDownloadProgress: 0
    property string sttDownloadError: ""
    property string emotionStatus: ""
    property bool emotionServerStandIn: false
    property string helpUrl: ""
    property var customFields: []
    property string sttState: "Unavailable"
    property var inputDeviceNames: []
    property bool inputDeviceAvailable: false
    property bool levelPreviewActive: false
    property real audioLevelDb: -60
    property bool backgroundHotkeyEnabled: false
    property int noiseSuppression: 1
    property string toggleToTalkKey: ""
    property bool toggleToTalkDuplicate: false
    property bool toggleToTalkBackground: false
    property string pushToTalkKey: ""
    property bool pushToTalkDuplicate: false
    property bool pushToTalkBackground: false
    property int roundTripCount: 0
    property bool subtitleEnabled: false
    property string subtitleFolderPath: ""
    property string subtitleObsState: "Idle"
    property string subtitleErrorText: ""

    readonly property string customKey: customKeyField.text.trim()
    readonly property bool customKeyDuplicate: customFields.some((field) => field.key === customKey)

    signal removeCustomField(string key)
    signal updateCustomField(string key, string value)
    signal noiseSuppressionChosen(int level)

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
    readonly property alias speedField: speedField
    readonly property alias voiceComboBox: voiceComboBox
    readonly property alias outputDeviceComboBox: outputDeviceComboBox
    readonly property alias sttDownloadButton: sttDownload.button
    readonly property alias sttCancelButton: sttDownload.cancel
    readonly property alias inputDeviceComboBox: inputDeviceComboBox
    readonly property alias inputBoostSlider: inputBoostSlider
    readonly property alias inputBoostField: inputBoostField
    readonly property alias micTestButton: micTestButton
    readonly property alias thresholdSlider: thresholdSlider
    readonly property alias thresholdField: thresholdField
    readonly property alias noiseButtons: noiseButtons
    readonly property alias toggleToTalkRow: toggleToTalkRow
    readonly property alias pushToTalkRow: pushToTalkRow
    readonly property alias sttOverlay: sttOverlay
    readonly property alias customKeyField: customKeyField
    readonly property alias customValueField: customValueField
    readonly property alias customAddButton: customAddButton
    readonly property alias customFieldRows: customFieldRows
    readonly property alias emotionSwitch: emotionSwitch
    readonly property alias emotionDownloadButton: emotionDownloadButton
    readonly property alias emotionCancelButton: emotionCancelButton
    readonly property alias subtitleSwitch: subtitleSwitch
    readonly property alias subtitleFileRadio: subtitleFileRadio
    readonly property alias subtitleObsRadio: subtitleObsRadio
    readonly property alias subtitleFolderText: subtitleFolderText
    readonly property alias subtitleCopyButton: subtitleCopyButton
    readonly property alias subtitleObsStateText: obsStateText
    readonly property alias subtitleErrorLabel: subtitleErrorLabel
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

    // A switch with its explanation over a number field. The explanation turns into a warning
    // while the limit is off or set above the recommended value.
    component CostLimitControl: Column {
        id: limit
        property alias label: limitSwitch.text
        property alias limitSwitch: limitSwitch
        property alias field: limitField
        property alias infoButton: limitInfo
        property alias unit: unitText.text
        property int recommended: 0
        property real value: 0
        property string description
        property string disabledText
        property string aboveText
        readonly property bool above: value > recommended
        readonly property string shownInfo: !limitSwitch.checked ? disabledText : above ? aboveText : description
        readonly property bool warning: !limitSwitch.checked || above
        width: parent ? parent.width : 0
        spacing: 4
        Row {
            spacing: 4
            XWSwitch { id: limitSwitch }
            XWInfoButton {
                id: limitInfo
                anchors.verticalCenter: parent.verticalCenter
                imageSource: limit.warning ? "qrc:/qml/images/icon/warning.svg" : "qrc:/qml/images/icon/info.svg"
                imageColor: limit.warning ? XWStyle.warningColor : XWStyle.helpButtonColor
                text: limit.shownInfo
            }
        }
        XWTextField {
            id: limitField
            enabled: limitSwitch.checked
            width: 140
            height: 36
            horizontalAlignment: TextInput.AlignRight
            rightPadding: unitText.width + 16
            placeholderText: String(limit.recommended)
            maximumLength: 6
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
            XWText {
                id: unitText
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                color: XWStyle.noteTextColor
            }
        }
    }

    // One speech hotkey: the key, a mark when another function uses it too, a clear button and
    // the switch that lets it work while another program is in front.
    component ShortcutKeyRow: Row {
        id: shortcutRow
        property string key
        property bool duplicate: false
        property bool backgroundEnabled: false
        property bool backgroundHotkeyEnabled: false
        property string backgroundToolTip
        property alias keySelector: keySelector
        property alias clearButton: clearKeyButton
        property alias backgroundButton: backgroundButton
        width: parent ? parent.width : 0
        spacing: 8
        XWNativeKeySelector {
            id: keySelector
            objectName: "keySelector"
            width: shortcutRow.width - 2 * (28 + shortcutRow.spacing)
            keys: shortcutRow.key
            XWInfoButton {
                objectName: "duplicateMark"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: shortcutRow.duplicate && shortcutRow.key !== ""
                imageSource: "qrc:/qml/images/icon/warning.svg"
                imageColor: XWStyle.warningColor
                text: qsTr("キーが重複しています")
            }
        }
        XWIconButton {
            id: clearKeyButton
            objectName: "clearKeyButton"
            width: 28
            height: 28
            radius: 6
            imageSource: "qrc:/qml/images/icon/cross.svg"
            imageWidth: 12
            imageHeight: 12
        }
        XWIconButton {
            id: backgroundButton
            objectName: "backgroundButton"
            width: 28
            height: 28
            radius: 6
            enabled: shortcutRow.backgroundHotkeyEnabled
            imageSource: "qrc:/qml/images/motion/background_hotkey.svg"
            imageWidth: 18
            imageHeight: 18
            imageColor: shortcutRow.backgroundEnabled ? XWStyle.lightThemeColor : XWStyle.noteTextColor
            borderColor: shortcutRow.backgroundEnabled ? XWStyle.medThemeColor : "transparent"
            hoveredBorderColor: borderColor
            XWToolTip {
                delay: 500
                borderWidth: 1
                arrowTarget: backgroundButton
                x: backgroundButton.width - width
                y: -height - 8
                text: shortcutRow.backgroundToolTip
                visible: backgroundButton.hovered
            }
        }
    }

    // One of a few exclusive choices: lit while it is the chosen one; a click only reports.
    component ChoiceButton: XWButton {
        property int level: 0
        height: 32
        radius: 8
        checkable: false
        mainColor: checked ? XWStyle.medThemeColor : "transparent"
        hoveredMainColor: checked ? XWStyle.medThemeColor : "transparent"
        textColor: checked ? XWStyle.mainTextColor : XWStyle.lightThemeColor
        hoveredTextColor: checked ? XWStyle.mainTextColor : XWStyle.lightThemeColor
    }

    // Covers rows that cannot be used yet and takes their clicks.
    component CardOverlay: Rectangle {
        anchors.fill: parent
        color: XWStyle.cardColor
        opacity: 0.7
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }
    }

    // A data download's button, cancel button, progress bar and status line.
    component DownloadRow: Column {
        property string state: "Idle"
        property real progress: 0
        property bool installed: false
        // Why the last download failed, in the user's words; shown under the failure.
        property string errorText: ""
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
        XWText {
            objectName: "downloadErrorText"
            width: parent.width
            visible: parent.state === "Error" && text !== ""
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.errorTextColor
            text: parent.errorText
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

        XWText { text: qsTr("カスタム項目") }
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                id: customFieldRows
                model: root.customFields
                Row {
                    id: customRow
                    required property var modelData
                    objectName: "customFieldRow"
                    width: parent ? parent.width : 0
                    spacing: 8
                    Rectangle {
                        width: 120
                        height: 40
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: keyHover.hovered ? XWStyle.cardFrameColor : "transparent"
                        HoverHandler { id: keyHover }
                        XWText {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 24
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            text: customRow.modelData.key
                        }
                        XWRemoveButton {
                            objectName: "customRemoveButton"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            visible: keyHover.hovered
                            onClicked: root.removeCustomField(customRow.modelData.key)
                        }
                    }
                    XWTextField {
                        objectName: "customValueField"
                        width: customRow.width - 120 - customRow.spacing
                        height: 40
                        placeholderText: qsTr("値")
                        externalText: customRow.modelData.value
                        onEditingFinished: root.updateCustomField(customRow.modelData.key, text)
                    }
                }
            }
        }
        Row {
            width: parent.width
            spacing: 8
            XWTextField {
                id: customKeyField
                objectName: "customKeyField"
                width: 120
                height: 36
                placeholderText: qsTr("項目")
            }
            XWTextField {
                id: customValueField
                objectName: "customNewValueField"
                width: parent.width - 120 - customAddButton.width - 2 * parent.spacing
                height: 36
                placeholderText: qsTr("値")
            }
            XWButton {
                id: customAddButton
                objectName: "customAddButton"
                height: 36
                radius: 8
                enabled: root.customKey !== "" && !root.customKeyDuplicate
                text: qsTr("追加")
            }
        }
        XWText {
            objectName: "customDuplicateText"
            visible: root.customKeyDuplicate
            width: parent.width
            wrapMode: Text.Wrap
            color: XWStyle.errorTextColor
            text: qsTr("この項目は既に登録されています。登録済み一覧で値を編集してください。")
        }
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
            errorText: root.voicevoxDownloadError
        }
        Item {
            width: parent.width
            height: ttsRows.implicitHeight
            Column {
                id: ttsRows
                width: parent.width
                spacing: 16
                enabled: root.ttsAvailable && root.ttsEnabled

                XWText { text: qsTr("音量") }
                Slider {
                    id: volumeSlider
                    objectName: "volumeSlider"
                    width: parent.width
                    from: 0
                    to: 1
                }
                XWText { text: qsTr("速度") }
                Row {
                    width: parent.width
                    spacing: 12
                    Slider {
                        id: speedSlider
                        objectName: "speedSlider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - speedFieldRow.width - parent.spacing
                        from: 0.5
                        to: 2.0
                    }
                    Row {
                        id: speedFieldRow
                        spacing: 2
                        XWTextField {
                            id: speedField
                            objectName: "speedField"
                            width: 65
                            height: 36
                            horizontalAlignment: TextInput.AlignRight
                            placeholderText: "100"
                            externalText: String(Math.round(speedSlider.value * 100))
                            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint3"] }
                        }
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: "%" }
                    }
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
            CardOverlay {
                objectName: "ttsOverlay"
                visible: !root.ttsEnabled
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
            errorText: root.sttDownloadError
            installed: root.sttDownloadState === "Installed"
        }
        Item {
            width: parent.width
            height: sttInputs.implicitHeight

            Column {
                id: sttInputs
                width: parent.width
                spacing: 16

                XWText { text: qsTr("入力デバイス") }
                XWComboBox {
                    id: inputDeviceComboBox
                    objectName: "inputDeviceComboBox"
                    width: parent.width
                    height: 36
                    textModel: root.inputDeviceNames
                }

                XWText { text: qsTr("入力ブースト") }
                Row {
                    width: parent.width
                    spacing: 12
                    Column {
                        width: parent.width - boostFieldRow.width - parent.spacing
                        XWInputSlider {
                            id: inputBoostSlider
                            objectName: "inputBoostSlider"
                            width: parent.width
                            from: 0
                            to: 30
                            stepSize: 0.1
                            snapMode: Slider.SnapAlways
                            scales: 2
                        }
                        Item {
                            width: parent.width
                            height: 16
                            Repeater {
                                model: [{ at: 0, text: "+0dB" }, { at: 1 / 3, text: "+10dB" },
                                        { at: 2 / 3, text: "+20dB" }, { at: 1, text: "+30dB" }]
                                XWText {
                                    required property var modelData
                                    x: Math.min(parent.width - width, Math.max(0, modelData.at * parent.width - width / 2))
                                    font.pixelSize: XWStyle.fontSmall
                                    color: XWStyle.noteTextColor
                                    text: modelData.text
                                }
                            }
                        }
                    }
                    Row {
                        id: boostFieldRow
                        spacing: 2
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: "+" }
                        XWTextField {
                            id: inputBoostField
                            objectName: "inputBoostField"
                            width: 72
                            height: 36
                            horizontalAlignment: TextInput.AlignRight
                            placeholderText: "0.0"
                            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["ufloat"] }
                        }
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: "dB" }
                    }
                }

                Item {
                    width: parent.width
                    height: micTestButton.height
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("入力しきい値") }
                        XWInfoButton {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("この音量より小さい入力を無音とみなします。<br>しきい値を上げると周囲のノイズを拾いにくくなりますが、小声を取りこぼしやすくなります。")
                        }
                    }
                    XWButton {
                        id: micTestButton
                        objectName: "micTestButton"
                        anchors.right: parent.right
                        height: 32
                        radius: 8
                        enabled: root.inputDeviceAvailable && root.sttState === "Idle"
                        text: root.levelPreviewActive ? qsTr("テスト停止") : qsTr("マイクテスト")
                    }
                }
                Row {
                    width: parent.width
                    spacing: 12
                    Column {
                        width: parent.width - thresholdFieldRow.width - parent.spacing
                        XWVolumeThresholdSlider {
                            id: thresholdSlider
                            objectName: "thresholdSlider"
                            width: parent.width
                            from: -60
                            to: 0
                            volume: root.audioLevelDb
                            volumeFrom: -60
                            volumeTo: 0
                        }
                        Item {
                            width: parent.width
                            height: 16
                            XWText { font.pixelSize: XWStyle.fontSmall; color: XWStyle.noteTextColor; text: "-60dB" }
                            XWText {
                                anchors.right: parent.right
                                font.pixelSize: XWStyle.fontSmall
                                color: XWStyle.noteTextColor
                                text: "0dB"
                            }
                        }
                    }
                    Row {
                        id: thresholdFieldRow
                        spacing: 2
                        XWText {
                            objectName: "thresholdMinus"
                            anchors.verticalCenter: parent.verticalCenter
                            // A threshold of 0 dB has no sign to show.
                            opacity: thresholdField.text !== "" && Number(thresholdField.text.replace(",", ".")) !== 0 ? 1 : 0
                            text: "-"
                        }
                        XWTextField {
                            id: thresholdField
                            objectName: "thresholdField"
                            width: 72
                            height: 36
                            horizontalAlignment: TextInput.AlignRight
                            placeholderText: "-40.0"
                            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["ufloat"] }
                        }
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: "dB" }
                    }
                }

                Row {
                    spacing: 4
                    XWText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("ノイズ抑制") }
                    XWInfoButton {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("マイクに入る物音などによる誤認識を抑えます。<br>強くするほど効果は上がりますが、短い発話を取りこぼしやすくなります。")
                    }
                }
                Row {
                    id: noiseButtons
                    spacing: 8
                    ChoiceButton { objectName: "noiseOff"; level: 0; onClicked: root.noiseSuppressionChosen(level); checked: root.noiseSuppression === 0; text: qsTr("無し") }
                    ChoiceButton { objectName: "noiseStandard"; level: 1; onClicked: root.noiseSuppressionChosen(level); checked: root.noiseSuppression === 1; text: qsTr("標準") }
                    ChoiceButton { objectName: "noiseStrong"; level: 2; onClicked: root.noiseSuppressionChosen(level); checked: root.noiseSuppression === 2; text: qsTr("強") }
                }

                XWText { text: qsTr("音声認識のオンオフ切り替え") }
                ShortcutKeyRow {
                    id: toggleToTalkRow
                    objectName: "toggleToTalkRow"
                    key: root.toggleToTalkKey
                    duplicate: root.toggleToTalkDuplicate
                    backgroundEnabled: root.toggleToTalkBackground
                    backgroundHotkeyEnabled: root.backgroundHotkeyEnabled
                    backgroundToolTip: qsTr("画面非アクティブ時に音声認識のオン/オフ切り替えを有効にする")
                }
                XWText { text: qsTr("プッシュトゥトーク（押している間だけ録音）") }
                ShortcutKeyRow {
                    id: pushToTalkRow
                    objectName: "pushToTalkRow"
                    key: root.pushToTalkKey
                    duplicate: root.pushToTalkDuplicate
                    backgroundEnabled: root.pushToTalkBackground
                    backgroundHotkeyEnabled: root.backgroundHotkeyEnabled
                    backgroundToolTip: qsTr("画面非アクティブ時にプッシュトゥトークを有効にする")
                }
            }

            // Nothing here works before the recognition model is in.
            CardOverlay {
                id: sttOverlay
                objectName: "sttOverlay"
                visible: root.sttDownloadState !== "Installed"
            }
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
            objectName: "emotionModelText"
            visible: !present
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("感情分析には会話内容から感情を推定するモデル（%1）のダウンロードが必要です").arg("768MB")
        }
        // What this build puts beside the program in place of the local server fetches no model:
        // the card does not promise one.
        XWText {
            objectName: "emotionStandInText"
            visible: root.emotionServerStandIn
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.noteTextColor
            text: qsTr("この環境の感情分析サーバーは代替品です。ダウンロードは実際のモデルを取得せずにすぐ終わり、感情はメッセージ中の言葉から決まります。")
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
            XWRadioButton { id: subtitleFileRadio; objectName: "subtitleFileRadio"; text: qsTr("ファイル") }
            XWRadioButton { id: subtitleObsRadio; objectName: "subtitleObsRadio"; text: qsTr("OBS WebSocket") }
        }
        Column {
            visible: subtitleFileRadio.checked
            width: parent.width
            spacing: 8
            XWText { text: qsTr("出力ファイル名") }
            Row {
                spacing: 4
                // Renaming while captions are written would start a new file on every change.
                Item {
                    width: 240
                    height: 36
                    HoverHandler { id: baseNameHover }
                    XWFileNameInput {
                        id: baseNameField
                        objectName: "subtitleBaseNameField"
                        anchors.fill: parent
                        enabled: !root.subtitleEnabled
                        placeholderText: "subtitle"
                    }
                    XWToolTip {
                        visible: baseNameHover.hovered && root.subtitleEnabled
                        text: qsTr("ファイル名を変更するには字幕出力をオフにしてください")
                    }
                }
                XWText { anchors.verticalCenter: parent.verticalCenter; text: ".txt" }
            }
            XWText { topPadding: 16; text: qsTr("出力先フォルダ") }
            Row {
                width: parent.width
                spacing: 8
                XWText {
                    id: subtitleFolderText
                    objectName: "subtitleFolderText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - subtitleCopyButton.width - parent.spacing
                    elide: Text.ElideMiddle
                    text: root.subtitleFolderPath
                    textFormat: Text.PlainText
                    HoverHandler { id: folderHover }
                    XWToolTip {
                        visible: folderHover.hovered && subtitleFolderText.truncated
                        text: root.subtitleFolderPath
                        textFormat: Text.PlainText
                    }
                }
                XWIconButton {
                    id: subtitleCopyButton
                    objectName: "subtitleCopyButton"
                    width: 28
                    height: 28
                    radius: 6
                    imageSource: "qrc:/qml/images/icon/copy.svg"
                    imageWidth: 16
                    imageHeight: 16
                }
            }
            XWText {
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.noteTextColor
                text: qsTr("字幕ファイルはアプリのデータフォルダに自動生成されます。OBS のテキストソースで「ファイルからの読み取り」の参照先に上記フォルダ内の出力ファイルを指定してください。")
            }
        }
        Column {
            visible: subtitleObsRadio.checked
            width: parent.width
            spacing: 8
            ProfileField { id: wsUrlRow; label: qsTr("接続先 URL"); field.placeholderText: "ws://localhost:4455" }
            XWText { text: qsTr("パスワード") }
            Row {
                width: parent.width
                spacing: 4
                XWTextField {
                    id: passwordField
                    objectName: "subtitlePasswordField"
                    width: parent.width - 40
                    height: 36
                    placeholderText: ""
                    echoMode: passwordEye.shown ? TextInput.Normal : TextInput.Password
                }
                XWIconButton {
                    id: passwordEye
                    property bool shown: false
                    width: 36
                    height: 36
                    imageWidth: 18
                    imageHeight: 16
                    imageSource: shown ? "qrc:/qml/images/eye-slash-solid.svg" : "qrc:/qml/images/eye-solid.svg"
                    onClicked: shown = !shown
                }
            }
            ProfileField { id: sourceRow; label: qsTr("ソース名"); field.placeholderText: qsTr("AI 字幕") }
            XWText {
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.noteTextColor
                text: qsTr("OBS の「ツール → WebSocket サーバー設定」でサーバーを有効にし、上記ソース名と同じ名前のテキストソースを作成してください。")
            }
            Row {
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: obsStateText.color
                }
                XWText {
                    id: obsStateText
                    objectName: "subtitleObsStateText"
                    font.pixelSize: XWStyle.fontSmall
                    color: root.subtitleObsState === "Identified" ? XWStyle.connectedColor
                         : root.subtitleObsState === "Waiting" ? XWStyle.errorTextColor
                         : root.subtitleObsState === "Idle" ? XWStyle.noteTextColor : XWStyle.waitingColor
                    text: root.subtitleObsState === "Identified" ? qsTr("OBS に接続しています")
                        : root.subtitleObsState === "Connecting" ? qsTr("OBS に接続中…")
                        : root.subtitleObsState === "Connected" ? qsTr("OBS の認証を待っています…")
                        : root.subtitleObsState === "Waiting" ? qsTr("OBS に接続できていません。再接続を待っています")
                        : qsTr("字幕出力がオフのため接続していません")
                }
            }
        }
        // The last failure of the captions' output, whichever way they go; it comes from outside
        // (a server's words) and is shown as it is.
        XWText {
            id: subtitleErrorLabel
            objectName: "subtitleErrorText"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: XWStyle.errorTextColor
            text: root.subtitleErrorText
        }
    }

    SettingsCard {
        id: costLimitCard
        objectName: "costLimitCard"
        title: qsTr("使用量の制限")

        Column {
            width: parent.width
            spacing: 24
            CostLimitControl {
                id: runawayGuard
                objectName: "runawayGuardLimit"
                label: qsTr("音声入力の稼働時間の上限")
                unit: qsTr("分")
                recommended: 120
                description: qsTr("音声入力の連続稼働がこの時間を超えると、一旦停止して続行を確認します。")
                disabledText: qsTr("稼働時間の上限が無効です。離席中などに音声入力が誤検知を送信し続けても停止しません。")
                aboveText: qsTr("推奨より長い設定です。意図しない送信が積み重なる可能性があります。")
            }
            CostLimitControl {
                id: roundTripLimit
                objectName: "roundTripLimit"
                label: qsTr("会話往復数の上限")
                unit: qsTr("往復")
                recommended: 1500
                description: qsTr("1 回のセッションでこの往復数に達すると送信を停止します（現在 %1 往復）。").arg(root.roundTripCount)
                disabledText: qsTr("上限が無効です。会話往復数に上限がかかりません。")
                aboveText: qsTr("推奨より多い設定です。想定よりトークン量が大きくなる可能性があります。")
            }
            CostLimitControl {
                id: summarize
                objectName: "summarizeLimit"
                label: qsTr("会話履歴の自動要約")
                unit: qsTr("往復ごと")
                recommended: 10
                description: qsTr("会話が伸びたとき、この往復数ごとに古い履歴を要約して圧縮します。")
                disabledText: qsTr("自動要約が無効です。会話が長くなるほど入力トークンが増え続けます。")
                aboveText: qsTr("推奨より長い間隔です。要約頻度が下がり入力トークンが増えますが、キャッシュが失われる頻度が下がります。")
            }
        }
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

    property alias subtitleBaseNameField: baseNameField
    property alias subtitleWsUrlField: wsUrlRow.field
    property alias subtitlePasswordField: passwordField
    property alias subtitleSourceField: sourceRow.field
}
