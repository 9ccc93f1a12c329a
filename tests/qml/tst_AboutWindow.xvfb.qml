import QtQuick
import QtTest
import XWContext as App
import "qrc:/qml/about"

Item {
    id: scene
    width: 100
    height: 100

    Component { id: windowComponent; AboutWindow {} }
    Component { id: formComponent; AboutForm { width: 392; height: 450 } }

    TestCase {
        name: "AboutWindow"
        when: windowShown

        function show(window) {
            window.show()
            tryVerify(function () { return window.visible && window.contentItem.width === window.width })
        }

        function panels(root) {
            const list = findChild(root, "libraries")
            let found = []
            for (let i = 0; i < list.children.length; ++i) {
                if (list.children[i].displayName !== undefined)
                    found.push(list.children[i])
            }
            return found
        }
        function shownNames(root) {
            return panels(root).filter(function (panel) { return panel.visible })
                               .map(function (panel) { return panel.displayName })
        }

        function test_theWindowNamesTheBuild() {
            const window = createTemporaryObject(windowComponent, scene)
            show(window)
            compare(window.title, "About " + Qt.application.name)
            compare(window.width, 392)
            compare(window.minimumWidth, 392)
            compare(window.height, 450)
            const context = App.VizaGui.aboutContext
            compare(findChild(window.contentItem, "version").text, Qt.application.version + "+1002.1409")
            compare(findChild(window.contentItem, "version").text, context.detailVersion)
            // The branch is empty in this build: the tool tip ends in the line break.
            compare(findChild(window.contentItem, "about").versionToolTip, context.gitHash + "\n")
            verify(findChild(window.contentItem, "terms").text.indexOf("href=\"https://orvena.app/terms/\"") >= 0)
        }

        // The link to the terms is drawn in the theme's link colour, which reads on the window's
        // dark ground, not in a rich text's default dark blue.
        function test_theTermsLinkShowsInTheLinkColour() {
            const window = createTemporaryObject(windowComponent, scene)
            show(window)
            const terms = findChild(window.contentItem, "terms")
            // Pixels near the link colour, and pixels of a dark blue, in one picture of the link.
            const count = function () {
                const shot = grabImage(window.contentItem)
                const at = terms.mapToItem(window.contentItem, 0, 0)
                let linkColoured = 0
                let darkBlue = 0
                for (let y = Math.floor(at.y); y < at.y + terms.height; ++y) {
                    for (let x = Math.floor(at.x); x < at.x + terms.width; ++x) {
                        const c = shot.pixel(x, y)
                        if (Math.abs(c.r - 0x91 / 255) < 0.12 && Math.abs(c.g - 0x5e / 255) < 0.12
                                && Math.abs(c.b - 0xff / 255) < 0.12)
                            ++linkColoured
                        if (c.b > 0.4 && c.r < 0.2 && c.g < 0.2)
                            ++darkBlue
                    }
                }
                return { link: linkColoured, blue: darkBlue }
            }
            // The first pictures of a window just shown may hold only its ground.
            tryVerify(function () { const n = count(); return n.link + n.blue > 10 }, 10000, "the link is not drawn")
            const drawn = count()
            verify(drawn.link > 10, "the link is not drawn in the link colour")
            verify(drawn.blue * 10 < drawn.link, "the link is drawn in dark blue")
        }

        // What this build ships on Linux: the platform-only panels of other systems stay away,
        // the lip-sync and speech panels follow the context.
        function test_theLibrariesOfThisBuild() {
            const window = createTemporaryObject(windowComponent, scene)
            show(window)
            compare(shownNames(window.contentItem), [
                "Qt", "Font Awesome", "M PLUS Rounded 1c", "Noto Sans JP", "cereal", "libarchive", "libyuv",
                "oidc-client-ts", "opencv", "spdlog", "qtkeychain", "MediaPipe", "OVRLipSyncNative", "Caffe",
                "Caffe2", "sherpa-onnx", "ONNX Runtime", "Qwen3-ASR"])
            for (const panel of panels(window.contentItem)) {
                verify(panel.folded, panel.displayName)
                const text = findChild(panel, "licenseText").text
                if (panel.visible)
                    verify(text.length > 0, panel.displayName)
            }
        }

        function test_aPanelUnfoldsItsLicence() {
            const window = createTemporaryObject(windowComponent, scene)
            show(window)
            const qt = panels(window.contentItem)[0]
            compare(qt.displayName, "Qt")
            compare(qt.contentsAreaHeight, 0)
            mouseClick(findChild(qt, "displayName"))
            verify(!qt.folded)
            tryCompare(qt, "contentsAreaHeight", 16 + 300 + 16)
            compare(findChild(qt, "expandIcon").rotation, 180)
            verify(findChild(qt, "licenseText").text.indexOf("GNU LESSER GENERAL PUBLIC LICENSE") >= 0)
            compare(findChild(qt, "licenseText").textFormat, Text.PlainText)

            const button = findChild(qt, "aboutQtButton")
            verify(button.visible)
            const before = App.VizaGui.aboutQtShown
            mouseClick(button)
            compare(App.VizaGui.aboutQtShown, before + 1)
            verify(!findChild(panels(window.contentItem)[1], "aboutQtButton").visible)
        }

        function test_panelsFollowWhatTheBuildHas_data() {
            return [
                { tag: "no lip sync", props: { ovrLipSyncEnabled: false }, hidden: ["OVRLipSyncNative", "Caffe", "Caffe2"], shown: [] },
                { tag: "no speech back end", props: { sttBackendAvailable: false }, hidden: ["sherpa-onnx", "ONNX Runtime", "Qwen3-ASR"], shown: [] },
                { tag: "speech back end", props: { sttBackendAvailable: true }, hidden: [], shown: ["sherpa-onnx", "ONNX Runtime", "Qwen3-ASR"] },
                { tag: "Spout2", props: { spout2Available: true }, hidden: ["Syphon"], shown: ["Spout2"] },
                { tag: "Syphon", props: { syphonAvailable: true }, hidden: ["Spout2"], shown: ["Syphon"] },
            ]
        }
        function test_panelsFollowWhatTheBuildHas(data) {
            const form = createTemporaryObject(formComponent, scene, data.props)
            const names = shownNames(form)
            for (const name of data.hidden)
                verify(names.indexOf(name) < 0, name)
            for (const name of data.shown)
                verify(names.indexOf(name) >= 0, name)
            for (const name of ["Metal-cpp", "Sparkle", "VOICEVOX Core", "OpenJTalk", "VOICEVOX ONNX Runtime",
                                "VOICEVOX 音声モデル", "llama.cpp"])
                verify(names.indexOf(name) < 0, name)
        }
    }
}
