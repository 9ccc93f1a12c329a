import QtQuick
import QtTest
import "qrc:/qml/ai"

// The settings page's subtitle card over the live subtitle context, against a loopback stand-in
// of the streaming program's WebSocket server: what went wrong with the link shows on the card,
// and goes once the link is accepted.
Item {
    id: scene
    width: 700
    height: 520

    Component {
        id: pageComponent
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
        name: "SubtitleCard"
        when: windowShown

        function cleanup() {
            subtitleContext.enabled = false
        }

        function test_the_links_failure_shows_on_the_card_data() {
            return [
                { tag: "no server listening", serverPassword: null, password: "",
                  error: "^OBS に接続できません（.+）。OBS が起動していて WebSocket サーバーが有効か、接続先 URL を確認してください$" },
                { tag: "a password the server refuses", serverPassword: "supersecretpassword", password: "wrong-secret",
                  error: "^OBS がパスワードを受け付けませんでした。パスワードを確認してください$" },
                { tag: "no password where the server asks for one", serverPassword: "supersecretpassword", password: "",
                  error: "^OBS がパスワードを求めています。" },
            ]
        }

        function test_the_links_failure_shows_on_the_card(data) {
            const url = data.serverPassword === null ? subtitleProbe.closedObsUrl()
                                                     : subtitleProbe.startObs(data.serverPassword)
            subtitleContext.mode = "ObsWebSocket"
            subtitleContext.wsUrl = url
            subtitleContext.wsPassword = data.password
            const page = createTemporaryObject(pageComponent, scene, { subtitleContext: subtitleContext })
            verify(page.subtitleObsRadio.checked)
            compare(page.subtitleObsStateText.text, "字幕出力がオフのため接続していません")

            subtitleContext.enabled = true
            // A loaded machine connects late; the link is tried again after a second.
            tryVerify(() => new RegExp(data.error).test(page.subtitleErrorLabel.text), 30000,
                      "the card shows: " + page.subtitleErrorLabel.text)
            verify(page.subtitleErrorLabel.visible)
            compare(page.subtitleErrorLabel.textFormat, Text.PlainText)
            tryCompare(page.subtitleObsStateText, "text", "OBS に接続できていません。再接続を待っています", 30000)
        }

        function test_an_accepted_link_clears_the_error() {
            const url = subtitleProbe.startObs("supersecretpassword")
            subtitleContext.mode = "ObsWebSocket"
            subtitleContext.wsUrl = url
            subtitleContext.wsPassword = "wrong-secret"
            const page = createTemporaryObject(pageComponent, scene, { subtitleContext: subtitleContext })
            subtitleContext.enabled = true
            tryVerify(() => page.subtitleErrorLabel.text !== "", 30000)

            subtitleContext.wsPassword = "supersecretpassword"
            // The next try, at most a few seconds on, takes the new password.
            tryCompare(page.subtitleObsStateText, "text", "OBS に接続しています", 30000)
            compare(page.subtitleErrorLabel.text, "")
            verify(!page.subtitleErrorLabel.visible)
        }
    }
}
