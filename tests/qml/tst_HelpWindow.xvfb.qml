import QtQuick
import QtTest
import "qrc:/qml/help"

Item {
    id: scene
    width: 100
    height: 100

    Component { id: windowComponent; HelpWindow {} }

    TestCase {
        name: "HelpWindow"
        when: windowShown

        // The window's content takes the window's size once the window system has placed it.
        function show(window) {
            window.show()
            tryVerify(function () { return window.visible && window.contentItem.width === window.width })
        }

        function visibleTopics(window) {
            const body = findChild(window.contentItem, "body")
            const topics = body.contentItem.children[0].children
            let shown = []
            for (let i = 0; i < topics.length; ++i) {
                if (topics[i].visible)
                    shown.push(topics[i].objectName)
            }
            return shown
        }

        function panelsOf(window, type) {
            const topic = findChild(window.contentItem, type)
            let panels = []
            for (let i = 0; i < topic.children.length; ++i) {
                if (topic.children[i].name !== undefined)
                    panels.push(topic.children[i])
            }
            return panels
        }

        function test_topics_data() {
            return [
                { tag: "mobile", type: "mobileSettings", panels: 6, first: "ポート・IPアドレスとは（Wi-Fi接続）" },
                { tag: "screenshot", type: "screenshot", panels: 4, first: "保存先について" },
                { tag: "collaboration", type: "collaboration", panels: 4, first: "バージョン間における互換性について" },
                { tag: "eye", type: "eyeOpen", panels: 2, first: "左右の目パチと眉を揃える機能とは" },
                { tag: "lip sync", type: "lipSync", panels: 4, first: "リップシンク機能とは" },
                { tag: "effect", type: "effect", panels: 3, first: "エフェクト機能とは" },
                { tag: "editor link", type: "morvex", panels: 3, first: "Morvex連携とは" },
                { tag: "scene", type: "scene", panels: 2, first: "シーン機能とは" },
                { tag: "plugin", type: "plugin", panels: 3, first: "プラグイン機能とは" },
                { tag: "model transfer", type: "modelTransfer", panels: 2, first: "送信方法について" },
            ]
        }
        function test_topics(data) {
            const window = createTemporaryObject(windowComponent, scene, { type: data.type, headerText: "見出し" })
            show(window)
            compare(window.width, 392)
            compare(window.height, 714)
            compare(window.title, "Help")
            compare(visibleTopics(window), [data.type])
            const panels = panelsOf(window, data.type)
            compare(panels.length, data.panels)
            compare(panels[0].name, data.first)
            for (const panel of panels) {
                verify(panel.folded)
                verify(panel.text.length > 0)
            }
        }

        function test_anUnknownTopicShowsTheHeaderAndAnEmptyBody_data() {
            return [ { tag: "empty", type: "" }, { tag: "unknown", type: "nothing" } ]
        }
        function test_anUnknownTopicShowsTheHeaderAndAnEmptyBody(data) {
            const window = createTemporaryObject(windowComponent, scene, { type: data.type, headerText: "見出し" })
            show(window)
            compare(visibleTopics(window), [])
            compare(findChild(window.contentItem, "headerText").text, "見出し")
        }

        function test_unfoldingTurnsTheArrowAndShowsTheAnswer() {
            const window = createTemporaryObject(windowComponent, scene, { type: "scene" })
            show(window)
            const panel = panelsOf(window, "scene")[0]
            const arrow = findChild(panel, "expandIcon")
            compare(arrow.rotation, 0)
            compare(panel.contentsAreaHeight, 0)
            mouseClick(panel, 20, 10)
            verify(!panel.folded)
            compare(arrow.rotation, 180)
            tryVerify(function () { return panel.contentsAreaHeight > 0 })
            mouseClick(panel, 20, 10)
            verify(panel.folded)
            tryCompare(panel, "contentsAreaHeight", 0)
        }

        function test_aWideWindowKeepsTheTextInACentredColumn() {
            const window = createTemporaryObject(windowComponent, scene, { type: "effect", width: 1000 })
            show(window)
            const header = findChild(window.contentItem, "headerText")
            compare(header.x, (1000 - 600) / 2 + 16)
            const panel = panelsOf(window, "effect")[0]
            compare(panel.columnWidth, 600)
            const title = findChild(panel, "panelTitle")
            compare(title.x, (1000 - 600) / 2)
        }
    }
}
