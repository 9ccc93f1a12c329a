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
