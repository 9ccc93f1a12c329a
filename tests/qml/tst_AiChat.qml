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
    Component {
        id: meterComponent
        AiSttIndicator {
            width: 58
            from: -60
            to: 0
        }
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

        function test_a_runaway_answer_is_shown_cut_with_a_note() {
            history.clear()
            const line = "A sentence of an answer that goes on. "
            history.append({ role: "assistant", content: line.repeat(1500), timestamp: new Date() })
            chat.messagesModel = history
            tryVerify(() => chat.chatList.count === 1)
            const answer = findChild(chat.chatList, "chatBubbleText")
            verify(answer)
            verify(answer.text.length < 20100, "cut at what the view lays out at once")
            compare(answer.text.slice(0, 20000), line.repeat(1500).slice(0, 20000))
            verify(answer.text.slice(20000).indexOf("\n") >= 0, "a note follows the cut text")
            // Up to the limit nothing is cut.
            history.setProperty(0, "content", "x".repeat(20000))
            tryCompare(answer, "text", "x".repeat(20000))
            chat.messagesModel = null
        }

        function test_chat_follows_a_growing_answer() {
            history.clear()
            for (let i = 0; i < 12; ++i)
                history.append({ role: i % 2 ? "assistant" : "user", content: "line " + i, timestamp: new Date() })
            chat.messagesModel = history
            tryVerify(() => chat.chatList.count === 12)
            tryVerify(() => chat.chatList.atYEnd)
            // The streamed answer grows the last bubble by many lines: the list keeps its end in view.
            const heightBefore = chat.chatList.contentHeight
            let grown = "start"
            for (let n = 0; n < 6; ++n) {
                grown += "\nmore streamed text " + n
                history.setProperty(11, "content", grown)
                wait(0)
            }
            tryVerify(() => chat.chatList.contentHeight > heightBefore + 60, 2000, "the answer's bubble grows")
            tryVerify(() => chat.chatList.atYEnd, 2000, "the end of the grown answer is shown")
            // Scrolled back up, a new entry brings the end into view again.
            chat.chatList.positionViewAtBeginning()
            verify(!chat.chatList.atYEnd)
            history.append({ role: "user", content: "next", timestamp: new Date() })
            tryVerify(() => chat.chatList.atYEnd, 2000)
            chat.messagesModel = null
        }

        function test_meter_data() {
            // 58 pixels hold ten 4-pixel bars 2 apart.
            return [
                { tag: "silence", volume: -60, threshold: -30, twoTone: false, lit: 0 },
                { tag: "half", volume: -30, threshold: -30, twoTone: false, lit: 5 },
                { tag: "full", volume: 0, threshold: -30, twoTone: false, lit: 10 },
                { tag: "beyond full", volume: 12, threshold: -30, twoTone: false, lit: 10 },
                { tag: "speaking over the threshold", volume: -12, threshold: -36, twoTone: true, lit: 8 },
            ]
        }
        function test_meter(data) {
            const meter = createTemporaryObject(meterComponent, scene, { volume: data.volume, value: data.threshold, twoTone: data.twoTone })
            compare(meter.bars, 10)
            let lit = 0
            for (let i = 0; i < meter.bars; ++i) {
                const bar = findChild(meter, "bar" + i)
                const below = i < 10 * (data.threshold + 60) / 60
                let litColor = meter.litColor, dimColor = meter.dimColor
                if (data.twoTone) {
                    litColor = below ? meter.belowLitColor : meter.speakLitColor
                    dimColor = below ? meter.belowDimColor : meter.speakDimColor
                }
                if (Qt.colorEqual(bar.color, litColor))
                    ++lit
                else
                    verify(Qt.colorEqual(bar.color, dimColor), "bar " + i + " is lit or dim in its colour")
            }
            compare(lit, data.lit)
        }

        function test_meter_keeps_one_bar_when_narrow() {
            const meter = createTemporaryObject(meterComponent, scene, { width: 1 })
            compare(meter.bars, 1)
        }

        function test_meter_handle_writes_the_threshold() {
            chat.sttState = "Listening"
            chat.silenceThresholdDb = -34
            const slider = chat.sttThresholdSlider
            verify(slider.visible)
            fuzzyCompare(slider.value, -34, 1e-6)
            const moved = createTemporaryObject(signalSpyComponent, scene, { target: slider, signalName: "moved" })
            mouseDrag(slider, slider.handle.x + slider.handle.width / 2, slider.height / 2, slider.width, 0)
            verify(moved.count > 0)
            verify(slider.value > -34)
            chat.sttState = "Unavailable"
            verify(!slider.visible)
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

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
