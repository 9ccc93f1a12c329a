import QtQuick
import QtTest
import "qrc:/qml/component"
import "qrc:/qml/ai"

// The AI chat's screens without their contexts: the composer's button over the speech state,
// the typed text and the flags of the settings; the error lines and the targets they open; a
// bubble that shows markup literally; and the usage notice's "do not show again".
Item {
    id: scene
    width: 480
    height: 560

    AiChatForm {
        id: chat
        anchors.fill: parent
    }

    SignalSpy {
        id: sendSpy
        target: chat.composer
        signalName: "sendClicked"
    }
    SignalSpy {
        id: micSpy
        target: chat.composer
        signalName: "micStartClicked"
    }
    SignalSpy {
        id: linkSpy
        target: chat
        signalName: "linkClicked"
    }

    ListModel {
        id: history
    }

    Component {
        id: noticeComponent
        AiUsageNoticeDialog {}
    }

    TestCase {
        name: "AiChat"
        when: windowShown

        function init() {
            chat.sttState = "Unavailable"
            chat.busy = false
            chat.insecureApiKey = false
            chat.cloudLlmConfigured = true
            chat.sttInputDeviceAvailable = true
            chat.speechDetected = false
            chat.chatInput.text = ""
            sendSpy.clear()
            micSpy.clear()
            linkSpy.clear()
        }

        function test_button_data() {
            return [
                { tag: "empty without recognition: Text, disabled", stt: "Unavailable", text: "", state: 0, caption: "送信", enabled: false },
                { tag: "typed text", stt: "Unavailable", text: "hi", state: 0, caption: "送信", enabled: true },
                { tag: "only spaces with recognition: MicStart", stt: "Idle", text: "   ", state: 1, caption: "", enabled: true },
                { tag: "no microphone", stt: "Idle", text: "", mic: false, state: 1, caption: "", enabled: false },
                { tag: "listening: MicStop", stt: "Listening", text: "", state: 2, caption: "ストップ", enabled: true },
                { tag: "push to talk: never clickable", stt: "Recording", text: "", state: 2, caption: "録音中", enabled: false },
                { tag: "busy", stt: "Unavailable", text: "hi", busy: true, state: 0, caption: "送信", enabled: false },
                { tag: "key over plain http", stt: "Unavailable", text: "hi", insecure: true, state: 0, caption: "送信", enabled: false },
                { tag: "no endpoint", stt: "Idle", text: "", configured: false, state: 1, caption: "", enabled: false },
            ]
        }
        function test_button(data) {
            chat.sttState = data.stt
            chat.busy = !!data.busy
            chat.insecureApiKey = !!data.insecure
            chat.cloudLlmConfigured = data.configured !== false
            chat.sttInputDeviceAvailable = data.mic !== false
            chat.chatInput.text = data.text
            compare(chat.composer.inputState, data.state)
            compare(chat.inputButton.text, data.caption)
            compare(chat.inputButton.enabled, data.enabled)
            verify(chat.inputButton.focusPolicy === Qt.NoFocus)
        }

        function test_enter_sends_only_text() {
            chat.sttState = "Idle"
            chat.chatInput.text = "   "
            chat.chatInput.forceInputFocus()
            keyClick(Qt.Key_Return)
            compare(sendSpy.count, 0)
            compare(micSpy.count, 0)
            chat.chatInput.text = "hello"
            keyClick(Qt.Key_Return)
            compare(sendSpy.count, 1)
            compare(chat.chatInput.text, "hello", "a return breaks no line")
        }

        function test_indicator_data() {
            return [
                { tag: "thinking wins", busy: true, stt: "Listening", speech: true, silence: 0.5, label: "Thinking" },
                { tag: "push to talk", busy: false, stt: "Recording", speech: false, silence: 0, label: "Speaking" },
                { tag: "pause", busy: false, stt: "Listening", speech: true, silence: 0.3, label: "Pause" },
                { tag: "speaking", busy: false, stt: "Listening", speech: true, silence: 0, label: "Speaking" },
                { tag: "silent", busy: false, stt: "Listening", speech: false, silence: 0, label: "Silent" },
            ]
        }
        function test_indicator(data) {
            chat.busy = data.busy
            chat.sttState = data.stt
            chat.speechDetected = data.speech
            chat.silenceProgress = data.silence
            compare(chat.composer.indicatorState, data.label)
        }

        function test_error_lines_data() {
            return [
                { tag: "no endpoint", line: "cloudLlmSettingsError", flag: "cloudLlmConfigured", value: false, target: "cloudAiCard" },
                { tag: "no voice", line: "voicevoxModelError", flag: "voiceModelSelected", value: false, target: "voicevoxCard" },
                { tag: "no recognition model", line: "sttModelError", flag: "sttModelMissing", value: true, target: "sttCard" },
                { tag: "no emotion model", line: "emotionModelError", flag: "emotionModelMissing", value: true, target: "emotionCard" },
            ]
        }
        function test_error_lines(data) {
            failOnWarning(/openUrl/)
            chat.cloudLlmConfigured = true
            chat.voiceModelSelected = true
            chat.sttModelMissing = false
            chat.emotionModelMissing = false
            verify(!chat.errorBanner.visible)
            chat[data.flag] = data.value
            verify(chat[data.line].visible)
            verify(chat.errorBanner.visible)
            // The line links to its settings card by name.
            verify(chat[data.line].text.indexOf("href=\"" + data.target + "\"") >= 0)
            chat[data.line].linkActivated(data.target)
            compare(linkSpy.count, 1)
            compare(linkSpy.signalArguments[0][0], data.target)
            chat[data.flag] = !data.value
        }

        function test_bubble_shows_markup_literally() {
            history.clear()
            history.append({ role: "assistant", content: "<img src=\"http://x.example/a.png\"><b>bold</b>", timestamp: new Date() })
            history.append({ role: "user", content: "hello", timestamp: new Date() })
            chat.messagesModel = history
            tryVerify(() => chat.chatList.count === 2)
            const answer = findChild(chat.chatList, "chatBubbleText")
            verify(answer)
            compare(answer.textFormat, Text.PlainText)
            chat.messagesModel = null
        }

        function test_notice_do_not_show_again() {
            XWSettings.modelWindow.aiAssistantNotice = true
            const notice = createTemporaryObject(noticeComponent, scene)
            verify(!notice.notShowAgainCheckBox.checked)
            notice.notShowAgainCheckBox.toggle()
            notice.notShowAgainCheckBox.toggled()
            compare(XWSettings.modelWindow.aiAssistantNotice, false)
            notice.notShowAgainCheckBox.toggle()
            notice.notShowAgainCheckBox.toggled()
            compare(XWSettings.modelWindow.aiAssistantNotice, true)
            verify(notice.minimumWidth >= 600)
        }
    }
}
