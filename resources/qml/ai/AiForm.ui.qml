import QtQuick
import "../component"

// The chat window's background holding the chat itself.
Rectangle {
    id: root

    property alias messagesModel: chat.messagesModel
    property alias busy: chat.busy
    property alias errorText: chat.errorText
    property alias aiModelIconSource: chat.aiModelIconSource
    property alias emotionErrorText: chat.emotionErrorText
    property alias insecureApiKey: chat.insecureApiKey
    property alias cloudLlmConfigured: chat.cloudLlmConfigured
    property alias sttState: chat.sttState
    property alias sttInputDeviceAvailable: chat.sttInputDeviceAvailable
    property alias sttNotice: chat.sttNotice
    property alias trackingNotice: chat.trackingNotice
    property alias audioLevelDb: chat.audioLevelDb
    property alias speechDetected: chat.speechDetected
    property alias silenceProgress: chat.silenceProgress
    property alias silenceThresholdDb: chat.silenceThresholdDb
    property alias voiceModelSelected: chat.voiceModelSelected
    property alias sttModelMissing: chat.sttModelMissing
    property alias emotionModelMissing: chat.emotionModelMissing

    property alias chat: chat
    property alias chatList: chat.chatList
    property alias chatInput: chat.chatInput
    property alias inputButton: chat.inputButton
    property alias clearButton: chat.clearButton
    property alias settingsButton: chat.settingsButton
    property alias errorBanner: chat.errorBanner
    property alias cloudLlmSettingsError: chat.cloudLlmSettingsError
    property alias voicevoxModelError: chat.voicevoxModelError
    property alias sttModelError: chat.sttModelError
    property alias emotionModelError: chat.emotionModelError
    property alias composer: chat.composer
    property alias sttThresholdSlider: chat.sttThresholdSlider

    width: 480
    height: 560
    color: XWStyle.backgroundColor

    AiChatForm {
        id: chat
        anchors.fill: parent
    }
}
