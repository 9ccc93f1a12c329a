import QtQuick
import "../component"
import XWContext as App

// The AI settings window; the chat window reads its four flags to show its error lines and to
// allow sending.
Window {
    id: root

    readonly property alias settings: settings
    readonly property bool insecureApiKey: settings.insecureApiKey
    // A local LLM needs neither a model name nor a key, so the address alone counts.
    readonly property bool cloudLlmConfigured: settings.urlField.text !== ""
    readonly property bool voiceModelSelected: settings.voiceComboBox.currentIndex !== -1
    readonly property bool sttModelMissing: {
        const state = settings.sttDownloadState
        return state !== "Installed" && state !== "Downloading" && state !== "Extracting"
    }

    function openWindow() {
        if (!visible)
            XWFunctions.putInCenter(root)
        show()
        raise()
        requestActivate()
    }
    function openAtTarget(targetId) {
        openWindow()
        settings.scrollToTarget(targetId)
    }

    title: qsTr("AI 設定")
    flags: XWStyle.windowFlags
    color: XWStyle.backgroundColor
    width: 700
    height: 520
    minimumWidth: 620
    minimumHeight: 460

    XWWindowLogger {
        target: root
    }

    // The key and the password are read when the window opens, not at start-up: the credential
    // store can be slow or ask the user.
    onVisibleChanged: {
        if (visible) {
            const chat = App.VizaGui.aiChatContext
            if (chat) {
                settings.apiKeyField.text = chat.apiKey
                chat.fetchModels()
            }
            const subtitle = App.VizaGui.subtitleContext
            if (subtitle)
                settings.subtitlePasswordField.text = subtitle.wsPassword
        } else {
            settings.stopSttLevelPreview()
        }
    }

    AiSettings {
        id: settings
        anchors.fill: parent
        aiChatContext: App.VizaGui.aiChatContext || null
        sttContext: App.VizaGui.sttContext || null
        subtitleContext: App.VizaGui.subtitleContext || null
        emotionContext: App.VizaGui.emotionContext || null
    }
}
