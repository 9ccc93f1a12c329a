import QtQuick
import QtQuick.Controls.Basic
import "../component"
import XWContext as App

// The chat window's logic: binds the chat, speech and emotion contexts into the form, owns the
// settings window, the first-use setup popup, the two limit dialogs and the speech guard timer.
AiForm {
    id: root

    property Window window: null
    readonly property var chatCtx: App.VizaGui.aiChatContext || null
    readonly property var sttCtx: App.VizaGui.sttContext || null
    readonly property var emotionCtx: App.VizaGui.emotionContext || null
    readonly property alias settingsWindow: settingsWindow
    readonly property alias setupPopup: setupPopup
    readonly property alias roundTripDialog: roundTripDialog
    readonly property alias runawayDialog: runawayDialog
    readonly property string emotionStatus: emotionCtx ? emotionCtx.status : ""

    // A member the speech context may not publish reads as its neutral value.
    function sttValue(name, fallback) {
        return sttCtx && sttCtx[name] !== undefined ? sttCtx[name] : fallback
    }

    messagesModel: chatCtx ? chatCtx.messages : null
    busy: !!chatCtx && chatCtx.busy
    errorText: chatCtx ? chatCtx.errorText : ""
    aiModelIconSource: chatCtx ? chatCtx.aiModelIconSource : ""
    // The camera's (or phone's, microphone's) tracking takes the face: the AI voice's mouth and
    // the emotion's expression are layered only over a face the AI voice drives.
    trackingNotice: !!chatCtx && chatCtx.otherTrackingDrivesAiModel === true
                    ? qsTr("このキャラクターはカメラなど別のトラッキングで動いています。別のトラッキングが優先されるため、読み上げに合わせた口の動きと会話の感情の表情は表示されません。")
                    : ""
    emotionErrorText: emotionStatus === "RuntimeError"
                      ? qsTr("感情分析でエラーが発生しました。設定でオンオフを切り替えると再起動します。") : ""
    insecureApiKey: settingsWindow.insecureApiKey
    cloudLlmConfigured: settingsWindow.cloudLlmConfigured
    voiceModelSelected: settingsWindow.voiceModelSelected
    sttModelMissing: settingsWindow.sttModelMissing
    emotionModelMissing: !!emotionCtx && emotionCtx.enabled && emotionStatus !== "Installed" && emotionStatus !== "RuntimeError"
    sttState: sttValue("state", "Unavailable")
    sttInputDeviceAvailable: sttValue("inputDeviceAvailable", false)
    audioLevelDb: sttValue("audioLevelDb", -60)
    speechDetected: sttValue("speechDetected", false)
    silenceProgress: sttValue("silenceProgress", 0)
    silenceThresholdDb: sttValue("silenceThresholdDb", -34)

    chat.onLinkClicked: (target) => settingsWindow.openAtTarget(target)
    settingsButton.onClicked: settingsWindow.openWindow()
    clearButton.onClicked: if (chatCtx) chatCtx.clearConversation()
    composer.onSendClicked: {
        // A refused text stays, so it can be sent again once the limit is lifted.
        if (chatCtx && chatCtx.send(chatInput.text))
            chatInput.text = ""
    }
    composer.onMicStartClicked: if (sttCtx && sttCtx.start) sttCtx.start()
    composer.onMicStopClicked: if (sttCtx && sttCtx.stop) sttCtx.stop()

    Connections {
        target: root.chatCtx
        ignoreUnknownSignals: true
        function onRoundTripLimitReached() { roundTripDialog.show() }
    }
    Connections {
        target: root.sttCtx
        ignoreUnknownSignals: true
        // Spoken text goes out like typed text; the typed input stays as it is.
        function onTextRecognized(text) { if (root.chatCtx) root.chatCtx.send(text) }
        function onStartFailed() {
            root.sttNotice = qsTr("音声入力を開始できませんでした。")
            noticeTimer.restart()
        }
    }

    sttThresholdSlider.onMoved: if (sttCtx) sttCtx.silenceThresholdDb = sttThresholdSlider.value

    Timer {
        id: noticeTimer
        interval: 5000
        onTriggered: root.sttNotice = ""
    }

    Timer {
        id: guardTimer
        objectName: "runawayGuardTimer"
        interval: Math.max(1, root.chatCtx ? root.chatCtx.runawayGuardMinutes : 1) * 60000
        running: !!root.chatCtx && root.chatCtx.runawayGuardEnabled && root.sttState === "Listening"
        onTriggered: {
            if (root.sttCtx && root.sttCtx.stop)
                root.sttCtx.stop()
            runawayDialog.show()
        }
    }

    XWDialog {
        id: runawayDialog
        objectName: "runawayDialog"
        transientParent: root.window
        modality: Qt.ApplicationModal
        title: qsTr("音声入力の停止")
        mainText: qsTr("音声認識が長時間稼働していたため停止しました。続けますか？")
        acceptText: qsTr("続ける")
        acceptWidth: 120
        rejectVisible: false
        cancelVisible: false
        onAccepted: if (root.sttCtx && root.sttCtx.start) root.sttCtx.start()
    }

    XWDialog {
        id: roundTripDialog
        objectName: "roundTripDialog"
        transientParent: root.window
        modality: Qt.ApplicationModal
        title: qsTr("会話往復数の上限")
        mainText: qsTr("会話往復数が上限に達したため送信を停止しました。続けますか？")
        acceptText: qsTr("続ける")
        acceptWidth: 120
        rejectVisible: false
        cancelVisible: false
        onAccepted: if (root.chatCtx) root.chatCtx.resetRoundTripCount()
    }

    AiSettingsWindow {
        id: settingsWindow
        transientParent: root.window
        visible: false
    }

    XWPopup {
        id: setupPopup
        objectName: "setupPopup"
        parent: root
        modal: true
        dim: true
        anchors.centerIn: parent
        width: root.width * 0.9
        height: root.height * 0.9
        closePolicy: Popup.NoAutoClose
        AiOnboardingPanel {
            anchors.fill: parent
            aiChatContext: root.chatCtx
            sttContext: root.sttCtx
            emotionContext: root.emotionCtx
            onCloseRequested: {
                XWSettings.aiWindow.visibleInitialSetup = false
                setupPopup.close()
            }
        }
    }

    Connections {
        target: root.window
        function onVisibleChanged() {
            if (!root.window.visible) {
                settingsWindow.close()
                return
            }
            if (XWSettings.aiWindow.visibleInitialSetup)
                setupPopup.open()
        }
    }
}
