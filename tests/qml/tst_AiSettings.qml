import QtQuick
import QtTest
import "qrc:/qml/component"
import "qrc:/qml/ai"

// The first-use setup and the settings page over stand-in contexts: what "確定" writes, the one
// progress of the three downloads, the insecure-key warning, and the voice terms cut to the
// chosen character with their addresses linked.
Item {
    id: scene
    width: 700
    height: 520

    QtObject {
        id: chatCtx
        property string baseUrl: "https://stored.example/v1"
        property string modelName: "stored-model"
        property string apiKey: "stored-key"
        property string voicevoxDownloadState: "Idle"
        property real voicevoxDownloadProgress: 0
        property bool voicevoxModelInstalled: false
        property var calls: []
        function isInsecureApiKeyUrl(url, key) {
            return key !== "" && /^http:\/\//.test(url) && !/^http:\/\/(localhost|127\.0\.0\.1)/i.test(url)
        }
        function downloadVoicevoxData() { calls = calls.concat(["voice"]) }
    }
    QtObject {
        id: sttCtx
        property string downloadState: "Idle"
        property real downloadProgress: 0
        property var calls: []
        function downloadModel() { calls = calls.concat(["stt"]) }
    }
    QtObject {
        id: emotionCtx
        property bool enabled: false
        property string status: "NotInstalled"
        property bool serverStandIn: false
        property var calls: []
        function downloadModel() { calls = calls.concat(["emotion"]) }
        function cancelDownload() {}
    }

    Component {
        id: panelComponent
        AiOnboardingPanel {
            width: 600
            height: 500
            aiChatContext: chatCtx
            sttContext: sttCtx
            emotionContext: emotionCtx
        }
    }
    // The page's own stand-ins: the speech context with its two hotkeys, a chat context with a
    // profile and the cost limits, the captions' context.
    QtObject {
        id: pageChat
        property string connectionStatus: "Connected"
        property string baseUrl: "http://127.0.0.1:8080/v1"
        property string modelName: ""
        property string systemPrompt: ""
        property string profileNickname: ""
        property string profileLikes: ""
        property string profileDislikes: ""
        property string profileHobbies: ""
        property string voicevoxDownloadState: "Installed"
        property real voicevoxDownloadProgress: 1
        property string voicevoxDownloadError: ""
        property var voiceStyles: []
        property int ttsStyleId: -1
        property real ttsVolume: 1
        property var ttsOutputDeviceNames: ["Default speaker"]
        property int ttsOutputDeviceIndex: 0
        property bool ttsAvailable: true
        property bool ttsEnabled: true
        property bool voicevoxModelInstalled: true
        property real ttsSpeed: 1.0
        property var profileCustomFields: [{ key: "likes", value: "tea" }]
        property var customCalls: []
        property bool runawayGuardEnabled: true
        property int runawayGuardMinutes: 120
        property bool roundTripLimitEnabled: true
        property int roundTripLimit: 1500
        property int roundTripCount: 7
        property bool summarizeEnabled: true
        property int summarizeInterval: 10
        function isInsecureApiKeyUrl(url, key) { return false }
        function setProfileCustomField(key, value) { customCalls = customCalls.concat([["set", key, value]]) }
        function removeProfileCustomField(key) { customCalls = customCalls.concat([["remove", key]]) }
    }
    QtObject {
        id: toggleKey
        property string key: "Ctrl+T"
        property bool duplicate: false
        property bool backgroundEnabled: false
    }
    QtObject {
        id: pushKey
        property string key: "F9"
        property bool duplicate: true
        property bool backgroundEnabled: true
    }
    QtObject {
        id: pageStt
        property string state: "Idle"
        property string downloadState: "Installed"
        property real downloadProgress: 0
        property string downloadError: ""
        property var inputDeviceNames: ["Default microphone", "Pipe"]
        property int inputDeviceIndex: 0
        property bool inputDeviceAvailable: true
        property bool levelPreviewActive: false
        property real audioLevelDb: -60
        property real silenceThresholdDb: -34
        property real inputBoostDb: 0
        property int noiseSuppression: 1
        property bool backgroundHotkeyEnabled: true
        property QtObject toggleToTalkKey: toggleKey
        property QtObject pushToTalkKey: pushKey
        property var calls: []
        function startLevelPreview() { calls = calls.concat(["startPreview"]) }
        function stopLevelPreview() { calls = calls.concat(["stopPreview"]) }
    }
    QtObject {
        id: pageSubtitle
        property bool enabled: false
        property string mode: "File"
        property string baseName: "subtitle"
        property string folderPath: "/data/subtitles"
        property string wsUrl: ""
        property string sourceName: ""
        property int copies: 0
        function copyFolderPath() { ++copies }
    }
    Component {
        id: pageComponent
        AiSettings {
            width: 700
            height: 520
            aiChatContext: pageChat
            sttContext: pageStt
            subtitleContext: pageSubtitle
            emotionContext: null
        }
    }

    Component {
        id: settingsComponent
        AiSettings {
            width: 700
            height: 520
            aiChatContext: null
            sttContext: null
            subtitleContext: null
            emotionContext: null
        }
    }

    TestCase {
        name: "AiSettings"
        when: windowShown

        function init() {
            chatCtx.baseUrl = "https://stored.example/v1"
            chatCtx.modelName = "stored-model"
            chatCtx.apiKey = "stored-key"
        }

        function test_confirm_with_an_address_only_keeps_the_stored_name_and_key() {
            const panel = createTemporaryObject(panelComponent, scene)
            const closed = createTemporaryObject(signalSpyComponent, scene, { target: panel, signalName: "closeRequested" })
            verify(!panel.confirmButton.enabled)
            panel.urlField.text = "  http://127.0.0.1:8080/v1  "
            verify(panel.confirmButton.enabled)
            panel.confirmButton.clicked()
            compare(chatCtx.baseUrl, "http://127.0.0.1:8080/v1")
            compare(chatCtx.modelName, "stored-model")
            compare(chatCtx.apiKey, "stored-key")
            compare(closed.count, 1)
        }

        function test_a_key_over_plain_http_blocks_confirming() {
            const panel = createTemporaryObject(panelComponent, scene)
            panel.urlField.text = "http://llm.example/v1"
            panel.apiKeyField.text = "secret"
            verify(panel.insecureApiKey)
            verify(!panel.confirmButton.enabled)
            panel.urlField.text = "https://llm.example/v1"
            verify(!panel.insecureApiKey)
            verify(panel.confirmButton.enabled)
        }

        function test_downloads_data() {
            return [
                { tag: "nothing yet", stt: "Idle", voice: "Idle", emotion: "NotInstalled", installed: false,
                  inProgress: false, error: false, completed: false, enabled: true, progress: 0 },
                { tag: "all installed", stt: "Installed", voice: "Installed", emotion: "Installed", installed: true,
                  inProgress: false, error: false, completed: true, enabled: false, progress: 1, status: "ダウンロード済み" },
                { tag: "voice failed while recognition downloads", stt: "Downloading", sttProgress: 0.5, voice: "Error",
                  emotion: "Installed", installed: false, inProgress: true, error: true, completed: false, enabled: true,
                  progress: 0.5, status: "ダウンロードに失敗しました" },
                { tag: "running", stt: "Downloading", sttProgress: 0.3, voice: "Extracting", emotion: "Downloading",
                  installed: false, inProgress: true, error: false, completed: false, enabled: false, progress: 1.3 / 3,
                  status: "展開中…" },
            ]
        }
        function test_downloads(data) {
            sttCtx.downloadState = data.stt
            sttCtx.downloadProgress = data.sttProgress || 0
            chatCtx.voicevoxDownloadState = data.voice
            chatCtx.voicevoxModelInstalled = data.installed
            emotionCtx.status = data.emotion
            const panel = createTemporaryObject(panelComponent, scene)
            compare(panel.downloadInProgress, data.inProgress)
            compare(panel.downloadError, data.error)
            compare(panel.downloadCompleted, data.completed)
            compare(panel.downloadButton.enabled, data.enabled)
            fuzzyCompare(panel.downloadProgress, data.progress, 1e-6)
            const progressBar = findChild(panel, "setupProgress")
            compare(progressBar.visible, data.inProgress && !data.error)
            if (data.status)
                compare(findChild(panel, "setupStatus").text, data.status)
        }

        function test_download_button_skips_an_installed_emotion_model() {
            sttCtx.downloadState = "Idle"
            chatCtx.voicevoxDownloadState = "Idle"
            chatCtx.voicevoxModelInstalled = false
            emotionCtx.status = "Installed"
            chatCtx.calls = []; sttCtx.calls = []; emotionCtx.calls = []
            const panel = createTemporaryObject(panelComponent, scene)
            panel.downloadButton.clicked()
            compare(chatCtx.calls, ["voice"])
            compare(sttCtx.calls, ["stt"])
            compare(emotionCtx.calls, [])
        }

        // Replaces the field's text as typed keys would, so that its edit handlers run.
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const ch of text)
                keyClick(ch)
        }
        function resetPage() {
            pageChat.ttsSpeed = 1.0
            pageChat.profileCustomFields = [{ key: "likes", value: "tea" }]
            pageChat.customCalls = []
            pageChat.runawayGuardEnabled = true
            pageChat.roundTripLimitEnabled = true
            pageChat.roundTripLimit = 1500
            pageStt.state = "Idle"
            pageStt.downloadState = "Installed"
            pageStt.downloadError = ""
            pageStt.inputDeviceAvailable = true
            pageStt.levelPreviewActive = false
            pageStt.silenceThresholdDb = -34
            pageStt.inputBoostDb = 0
            pageStt.noiseSuppression = 1
            pageStt.backgroundHotkeyEnabled = true
            pageStt.calls = []
            toggleKey.key = "Ctrl+T"
            toggleKey.backgroundEnabled = false
            pageSubtitle.enabled = false
            pageSubtitle.baseName = "old"
            pageSubtitle.copies = 0
        }

        function test_speed_field_data() {
            return [
                { tag: "above the range", typed: "250", slider: 2.0, stored: 2.0 },
                { tag: "below the range", typed: "20", slider: 0.5, stored: 0.5 },
                { tag: "in range", typed: "120", slider: 1.2, stored: 1.2 },
                { tag: "empty", typed: "", slider: 1.0, stored: 1.0 },
            ]
        }
        function test_speed_field(data) {
            resetPage()
            pageChat.ttsSpeed = 0.8
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.speedField.text, "80")
            typeInto(page.speedField, data.typed)
            fuzzyCompare(page.speedSlider.value, data.slider, 1e-6)
            // Typing alone stores nothing; confirming stores the slider's speed.
            fuzzyCompare(pageChat.ttsSpeed, 0.8, 1e-6)
            keyClick(Qt.Key_Return)
            fuzzyCompare(pageChat.ttsSpeed, data.stored, 1e-6)
            pageChat.ttsSpeed = 1.5
            fuzzyCompare(page.speedSlider.value, 1.5, 1e-6)
            compare(page.speedField.text, "150")
        }

        function test_threshold_field_data() {
            return [
                { tag: "a level", typed: "50", stored: -50 },
                { tag: "a decimal comma", typed: "12,5", stored: -12.5 },
                { tag: "empty", typed: "", stored: -40 },
                { tag: "no digits", typed: ".", stored: -40 },
            ]
        }
        function test_threshold_field(data) {
            resetPage()
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.thresholdField.text, "34.0")
            verify(findChild(page, "thresholdMinus").opacity > 0)
            typeInto(page.thresholdField, data.typed)
            fuzzyCompare(pageStt.silenceThresholdDb, data.stored, 1e-6)
        }

        function test_threshold_of_zero_has_no_minus() {
            resetPage()
            pageStt.silenceThresholdDb = 0
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.thresholdField.text, "0.0")
            compare(findChild(page, "thresholdMinus").opacity, 0)
        }

        function test_boost_field_data() {
            return [
                { tag: "whole", typed: "20", stored: 20 },
                { tag: "decimal point", typed: "7.5", stored: 7.5 },
                { tag: "empty", typed: "", stored: 0 },
            ]
        }
        function test_boost_field(data) {
            resetPage()
            pageStt.inputBoostDb = 3
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.inputBoostField.text, "3.0")
            fuzzyCompare(page.inputBoostSlider.value, 3, 1e-6)
            typeInto(page.inputBoostField, data.typed)
            fuzzyCompare(pageStt.inputBoostDb, data.stored, 1e-6)
        }

        function test_noise_buttons() {
            resetPage()
            const page = createTemporaryObject(pageComponent, scene)
            const off = findChild(page, "noiseOff"), standard = findChild(page, "noiseStandard"), strong = findChild(page, "noiseStrong")
            verify(!off.checked && standard.checked && !strong.checked)
            strong.clicked()
            compare(pageStt.noiseSuppression, 2)
            verify(!off.checked && !standard.checked && strong.checked)
            // The choice follows the context, also after a click.
            pageStt.noiseSuppression = 0
            verify(off.checked && !standard.checked && !strong.checked)
        }

        function test_mic_test_button_data() {
            return [
                { tag: "idle", state: "Idle", mic: true, preview: false, enabled: true, text: "マイクテスト", call: "startPreview" },
                { tag: "previewing", state: "Idle", mic: true, preview: true, enabled: true, text: "テスト停止", call: "stopPreview" },
                { tag: "listening", state: "Listening", mic: true, preview: false, enabled: false, text: "マイクテスト" },
                { tag: "no microphone", state: "Idle", mic: false, preview: false, enabled: false, text: "マイクテスト" },
            ]
        }
        function test_mic_test_button(data) {
            resetPage()
            pageStt.state = data.state
            pageStt.inputDeviceAvailable = data.mic
            pageStt.levelPreviewActive = data.preview
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.micTestButton.enabled, data.enabled)
            compare(page.micTestButton.text, data.text)
            if (data.call) {
                page.micTestButton.clicked()
                compare(pageStt.calls, [data.call])
            }
        }

        function test_shortcut_rows() {
            resetPage()
            const page = createTemporaryObject(pageComponent, scene)
            const toggle = page.toggleToTalkRow, push = page.pushToTalkRow
            compare(toggle.keySelector.keys, "Ctrl+T")
            verify(!findChild(toggle, "duplicateMark").visible)
            verify(findChild(push, "duplicateMark").visible)
            toggle.keySelector.select("Ctrl+Shift+V")
            compare(toggleKey.key, "Ctrl+Shift+V")
            toggle.clearButton.clicked(null)
            compare(toggleKey.key, "")
            toggle.backgroundButton.clicked(null)
            verify(toggleKey.backgroundEnabled)
            push.backgroundButton.clicked(null)
            verify(!pushKey.backgroundEnabled)
            pushKey.backgroundEnabled = true
            // Without the application's background shortcuts the globes cannot be used.
            pageStt.backgroundHotkeyEnabled = false
            verify(!toggle.backgroundButton.enabled)
            verify(!push.backgroundButton.enabled)
        }

        function test_input_rows_covered_until_the_model_is_in_data() {
            return [
                { tag: "installed", state: "Installed", covered: false },
                { tag: "downloading", state: "Downloading", covered: true },
                { tag: "missing", state: "Idle", covered: true },
                { tag: "failed", state: "Error", covered: true },
            ]
        }
        function test_input_rows_covered_until_the_model_is_in(data) {
            resetPage()
            pageStt.downloadState = data.state
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.sttOverlay.visible, data.covered)
        }

        function test_a_failed_download_says_why_data() {
            return [
                { tag: "speech recognition model", card: "sttCard", owner: pageStt, state: "downloadState",
                  error: "downloadError" },
                { tag: "voice data", card: "voicevoxCard", owner: pageChat, state: "voicevoxDownloadState",
                  error: "voicevoxDownloadError" },
            ]
        }
        function test_a_failed_download_says_why(data) {
            resetPage()
            pageChat.voicevoxModelInstalled = false
            data.owner[data.state] = "Error"
            data.owner[data.error] = "通信に失敗しました: <b>Host</b> not found"
            const page = createTemporaryObject(pageComponent, scene)
            const reason = findChild(page[data.card], "downloadErrorText")
            verify(reason)
            verify(reason.visible)
            compare(reason.text, "通信に失敗しました: <b>Host</b> not found")
            compare(reason.textFormat, Text.PlainText)
            // A new try hides the old reason.
            data.owner[data.state] = "Downloading"
            verify(!reason.visible)
            data.owner[data.error] = ""
            pageChat.voicevoxDownloadState = "Installed"
            pageChat.voicevoxModelInstalled = true
        }

        function test_the_emotion_card_says_when_its_server_is_a_stand_in_data() {
            return [
                { tag: "the real server", standIn: false },
                { tag: "the stand-in", standIn: true },
            ]
        }
        function test_the_emotion_card_says_when_its_server_is_a_stand_in(data) {
            resetPage()
            emotionCtx.status = "NotInstalled"
            emotionCtx.serverStandIn = data.standIn
            const page = createTemporaryObject(pageComponent, scene, { emotionContext: emotionCtx })
            const size = findChild(page.emotionCard, "emotionModelText")
            const standIn = findChild(page.emotionCard, "emotionStandInText")
            verify(size.visible)
            compare(size.text, "感情分析には会話内容から感情を推定するモデル（768MB）のダウンロードが必要です")
            compare(standIn.visible, data.standIn)
            emotionCtx.serverStandIn = false
        }

        function test_input_device_follows_the_stored_index() {
            resetPage()
            pageStt.inputDeviceIndex = 1
            const page = createTemporaryObject(pageComponent, scene)
            tryCompare(page.inputDeviceComboBox, "currentIndex", 1)
            page.inputDeviceComboBox.activated(0)
            compare(pageStt.inputDeviceIndex, 0)
            tryCompare(page.inputDeviceComboBox, "currentIndex", 0)
            pageStt.inputDeviceIndex = 1
            tryCompare(page.inputDeviceComboBox, "currentIndex", 1)
        }

        function test_custom_field_add_data() {
            return [
                { tag: "new key", key: "food", value: "ramen", enabled: true, duplicate: false },
                { tag: "empty value allowed", key: "food", value: "", enabled: true, duplicate: false },
                { tag: "blank key", key: "   ", value: "x", enabled: false, duplicate: false },
                { tag: "existing key once trimmed", key: "  likes ", value: "x", enabled: false, duplicate: true },
                { tag: "another case is another key", key: "Likes", value: "x", enabled: true, duplicate: false },
            ]
        }
        function test_custom_field_add(data) {
            resetPage()
            const page = createTemporaryObject(pageComponent, scene)
            page.customKeyField.text = data.key
            page.customValueField.text = data.value
            compare(page.customAddButton.enabled, data.enabled)
            compare(findChild(page, "customDuplicateText").visible, data.duplicate)
            if (data.enabled) {
                page.customAddButton.clicked()
                compare(pageChat.customCalls, [["set", data.key, data.value]])
                compare(page.customKeyField.text, "")
                compare(page.customValueField.text, "")
            }
        }

        function test_custom_field_rows_edit_and_remove() {
            resetPage()
            pageChat.profileCustomFields = [{ key: "likes", value: "tea" }, { key: "pet", value: "cat" }]
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.customFieldRows.count, 2)
            const row = page.customFieldRows.itemAt(1)
            const value = findChild(row, "customValueField")
            compare(value.text, "cat")
            value.forceActiveFocus()
            value.text = "dog"
            keyClick(Qt.Key_Return)
            verify(pageChat.customCalls.length > 0)
            for (const call of pageChat.customCalls)
                compare(call, ["set", "pet", "dog"])
            pageChat.customCalls = []
            findChild(row, "customRemoveButton").clicked(null)
            compare(pageChat.customCalls, [["remove", "pet"]])
        }

        function test_cost_limit_information_data() {
            return [
                { tag: "off", on: false, value: 1500, warning: true, text: "上限が無効です。会話往復数に上限がかかりません。" },
                { tag: "above the recommended value", on: true, value: 2000, warning: true,
                  text: "推奨より多い設定です。想定よりトークン量が大きくなる可能性があります。" },
                { tag: "at the recommended value", on: true, value: 1500, warning: false,
                  text: "1 回のセッションでこの往復数に達すると送信を停止します（現在 7 往復）。" },
            ]
        }
        function test_cost_limit_information(data) {
            resetPage()
            pageChat.roundTripLimitEnabled = data.on
            pageChat.roundTripLimit = data.value
            const page = createTemporaryObject(pageComponent, scene)
            const limit = page.roundTripLimit
            compare(limit.infoButton.text, data.text)
            compare(limit.warning, data.warning)
            compare(String(limit.infoButton.imageSource).indexOf("warning") >= 0, data.warning)
            compare(limit.field.enabled, data.on)
        }

        function test_cost_limit_field_data() {
            return [
                { tag: "empty takes the recommended value", typed: "", stored: 1500 },
                { tag: "zero is written for the back end to raise", typed: "0", stored: 0 },
                { tag: "a number", typed: "300", stored: 300 },
            ]
        }
        function test_cost_limit_field(data) {
            resetPage()
            pageChat.roundTripLimit = 800
            const page = createTemporaryObject(pageComponent, scene)
            const field = page.roundTripLimit.field
            compare(field.text, "800")
            compare(field.placeholderText, "1500")
            typeInto(field, data.typed)
            compare(pageChat.roundTripLimit, 800)
            keyClick(Qt.Key_Return)
            compare(pageChat.roundTripLimit, data.stored)
        }

        function test_caption_file_rows() {
            resetPage()
            const page = createTemporaryObject(pageComponent, scene)
            compare(page.subtitleFolderText.text, "/data/subtitles")
            page.subtitleCopyButton.clicked(null)
            compare(pageSubtitle.copies, 1)
            verify(page.subtitleBaseNameField.enabled)
            typeInto(page.subtitleBaseNameField, "  ")
            keyClick(Qt.Key_Return)
            compare(page.subtitleBaseNameField.text, "subtitle")
            compare(pageSubtitle.baseName, "subtitle")
            typeInto(page.subtitleBaseNameField, "live")
            keyClick(Qt.Key_Return)
            compare(pageSubtitle.baseName, "live")
            // Renaming while captions are written is not offered.
            pageSubtitle.enabled = true
            verify(!page.subtitleBaseNameField.enabled)
        }

        function test_terms_for_a_character() {
            const settings = createTemporaryObject(settingsComponent, scene)
            settings.licenseText = "# Terms\nintro\n## 四国めたん\nsee https://a.example/x）more\n## ずんだもん\n---\nplain <b>"
            const metan = settings.voicevoxLicenseSectionFor("四国めたん - ノーマル")
            verify(metan.indexOf("<b>四国めたん</b>") >= 0)
            verify(metan.indexOf("ずんだもん") < 0)
            verify(metan.indexOf("<a href=\"https://a.example/x\">https://a.example/x</a>）more") >= 0)
            // A character that no section names gets the whole text, escaped.
            const other = settings.voicevoxLicenseSectionFor("誰か - ノーマル")
            verify(other.indexOf("<b>Terms</b>") >= 0)
            verify(other.indexOf("<hr>") >= 0)
            verify(other.indexOf("plain &lt;b&gt;") >= 0)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
