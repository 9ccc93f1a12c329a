import QtQuick
import QtQuick.Window
import QtTest
import XWContext
import "qrc:/qml/component"
import "qrc:/qml/background"

// The background window over a stand-in library context: the tabs and the tiles each state
// shows, the two transparency tiles, "背景に設定" and Cancel, the choice that follows a removal
// (never an official background that is not downloaded), the queue of videos in use, and the
// questions before a large video and an update.
Item {
    id: scene
    width: 481
    height: 635

    readonly property string picA: "qrc:/qml/images/noimage.png"
    readonly property string picB: "qrc:/qml/images/icon_128x128.png"
    readonly property string picDefault: "qrc:/qml/images/checkerboard-2x2.png"
    readonly property string picOfficial: "data:image/png;base64,"
    readonly property string vidA: String(testVideoUrl)
    readonly property string vidB: "file:///nowhere/second.mp4"
    readonly property string vidOfficial: "data:image/png;base64,AA=="

    ListModel {
        id: rows
    }
    Component {
        id: contextComponent
        QtObject {
            property var list: rows
            property url defaultBackground: scene.picDefault
            property bool busy: false
            property real progress: 0
            property bool hasNewBackground: true
            // Every call the window made, in order, as [name, argument].
            property var calls: []
            signal downloadProgress(int index, var received, var total)
            signal downloadFinished(int index, bool success)
            signal sizeCheckRequired(string path)
            function record(name, arg) { calls = calls.concat([[name, arg]]) }
            function registerBackground() { record("registerBackground") }
            function registerVideo(path) { record("registerVideo", path) }
            function downloadBackground(index) { record("downloadBackground", index) }
            function downloadAllBackgrounds() { record("downloadAllBackgrounds") }
            function updateBackground(index) { record("updateBackground", index) }
            // As the library does: the file's row leaves the list.
            function unregisterBackground(url) {
                record("unregisterBackground", String(url))
                for (let i = 0; i < rows.count; ++i) {
                    if (rows.get(i).path === String(url)) {
                        rows.remove(i)
                        return
                    }
                }
            }
        }
    }
    Component {
        id: windowComponent
        BackgroundWindow { }
    }

    SignalSpy {
        id: selectedSpy
        signalName: "selected"
    }

    TestCase {
        name: "BackgroundWindow"
        when: windowShown

        property var ctx: null
        property var window: null
        property var bg: null

        function row(name, path, type, local) {
            return { name: name, path: path, fileType: type, local: local, newVersion: false, newest: false }
        }
        // The library: two pictures with an official one between them, the default picture,
        // two videos and an official video.
        function fullLibrary() {
            return [row("a.png", picA, "image", true), row("official.png", picOfficial, "image", false),
                    row("b.png", picB, "image", true), row("01_purple.png", picDefault, "image", true),
                    row("a.mp4", vidA, "video", true), row("b.mp4", vidB, "video", true),
                    row("official.mp4", vidOfficial, "video", false)]
        }
        function open(library, state) {
            rows.clear()
            for (const r of library)
                rows.append(r)
            ctx = createTemporaryObject(contextComponent, scene)
            window = createTemporaryObject(windowComponent, scene)
            bg = window.background
            bg.bgCtx = ctx
            window.state = state || "image"
            window.lastState = window.state
            window.show()
            tryVerify(function () { return window.visible })
            tryCompare(bg.panel.repeater, "count", library.length)
            waitForRendering(bg)
            selectedSpy.target = window
            selectedSpy.clear()
        }
        function init() {
            XWSettings.backgroundWindow.visibleDownloadBackground = true
            XWSettings.backgroundWindow.updateNotice = true
        }
        function cleanup() {
            for (const dialog of [bg.checkDialog, bg.panel.dialog, bg.panel.updateDialog])
                dialog.close()
        }
        function tile(path) {
            return bg.panel.tiles().find((t) => String(t.filePath) === path)
        }
        function shownTiles() {
            return bg.panel.tiles().filter((t) => t.visible).map((t) => String(t.filePath))
        }
        function callsOf(name) {
            return ctx.calls.filter((c) => c[0] === name).map((c) => c[1])
        }

        function test_tabs_data() {
            return [
                { tag: "image", tab: "imageTab", tiles: [picA, picOfficial, picB, picDefault], register: true, transparent: false },
                { tag: "color", tab: "colorTab", tiles: [], register: false, transparent: false },
                { tag: "transparent", tab: "transparentTab", tiles: [], register: false, transparent: true },
                { tag: "video", tab: "videoTab", tiles: [vidA, vidB, vidOfficial], register: true, transparent: false }
            ]
        }
        function test_tabs(data) {
            open(fullLibrary(), data.tag === "image" ? "video" : "image")
            mouseClick(findChild(bg, data.tab))
            compare(window.state, data.tag)
            for (const name of ["imageTab", "colorTab", "transparentTab", "videoTab"])
                compare(findChild(bg, name).checked, name === data.tab, name)
            compare(bg.palette.visible, data.tag === "color")
            compare(bg.panel.visible, data.tag !== "color")
            if (data.tag !== "color") {
                compare(bg.panel.registerTile.visible, data.register)
                compare(bg.panel.transparentTile.visible, data.transparent)
                compare(bg.panel.captureTile.visible, data.transparent)
                compare(shownTiles(), data.tiles)
            }
            // Only the picture tab clears the new-background mark.
            compare(ctx.hasNewBackground, data.tag !== "image")
        }

        function test_hiddenOfficialBackgroundsAndTheMoreMenu() {
            open(fullLibrary(), "image")
            XWSettings.backgroundWindow.visibleDownloadBackground = false
            compare(shownTiles(), [picA, picB, picDefault])
            compare(bg.visibleDownloadItem.text, "未ダウンロードの背景を表示")
            bg.visibleDownloadItem.clicked()
            verify(XWSettings.backgroundWindow.visibleDownloadBackground)
            compare(shownTiles(), [picA, picOfficial, picB, picDefault])
            bg.downloadAllItem.clicked()
            compare(callsOf("downloadAllBackgrounds").length, 1)
            ctx.busy = true
            verify(!bg.downloadAllItem.enabled, "one batch at a time")
            verify(findChild(bg.panel, "downloadOverlay").visible)
        }

        function test_registerTileAsksForTheStateKind() {
            open(fullLibrary(), "image")
            mouseClick(bg.panel.registerTile)
            window.state = "video"
            waitForRendering(bg)
            mouseClick(bg.panel.registerTile)
            compare(ctx.calls.map((c) => c[0]), ["registerBackground", "registerVideo"])
            compare(callsOf("registerVideo")[0], undefined, "the dialog, not a path")
        }

        function test_transparencyTiles() {
            open(fullLibrary(), "transparent")
            mouseClick(bg.panel.captureTile)
            compare(window.selectedUnderlayType, "checkerboard")
            compare(selectedSpy.count, 1)
            verify(bg.panel.captureTile.selected)
            mouseClick(bg.panel.transparentTile)
            compare(window.selectedUnderlayType, "")
            compare(selectedSpy.count, 2)
            verify(bg.panel.transparentTile.selected)
            // Both show the transparent pattern.
            for (const t of [bg.panel.transparentTile, bg.panel.captureTile])
                verify(findChild(t, "picture").visible)
            // Set from outside, the matching tile is shown as chosen.
            window.selectedUnderlayType = "checkerboard"
            verify(bg.panel.captureTile.selected)
            mouseDoubleClickSequence(bg.panel.transparentTile)
            tryVerify(function () { return !window.visible }, 5000, "a double click sets the background")
        }

        function test_choosingATileShowsIt() {
            open(fullLibrary(), "image")
            mouseClick(tile(picB))
            compare(String(window.selectedPath), picB)
            compare(selectedSpy.count, 1)
            verify(tile(picB).selected)
            // An official tile starts its download and changes nothing else.
            mouseClick(tile(picOfficial))
            compare(callsOf("downloadBackground"), [1])
            compare(String(window.selectedPath), picB)
            compare(selectedSpy.count, 1)
            verify(tile(picOfficial).busy, "its progress shows at once")
            mouseDoubleClickSequence(tile(picOfficial))
            wait(50)
            verify(window.visible, "a double click on an official tile does not close the window")
            mouseDoubleClickSequence(tile(picA))
            tryVerify(function () { return !window.visible })
            compare(String(window.selectedPath), picA)
        }

        function test_selectChoosesTheTileOfThatFile() {
            open(fullLibrary(), "image")
            window.select(picB)
            compare(String(window.selectedPath), picB)
            // A file that is not there: the first picture that can be shown.
            window.select("file:///gone.png")
            compare(String(window.selectedPath), picA)
        }

        function test_setAsBackgroundNeedsAChoice_data() {
            return [{ tag: "image" }, { tag: "video" }]
        }
        function test_setAsBackgroundNeedsAChoice(data) {
            open(fullLibrary(), data.tag)
            mouseClick(bg.footer.acceptButton)
            wait(50)
            verify(window.visible)
            compare(selectedSpy.count, 0)
            mouseClick(tile(data.tag === "image" ? picB : vidB))
            mouseClick(bg.footer.acceptButton)
            tryVerify(function () { return !window.visible })
            compare(selectedSpy.count, 2)
        }

        function test_cancelRestores_data() {
            return [
                { tag: "image", source: picA, check: () => compare(String(window.selectedPath), picA) },
                { tag: "color", source: "#336699", check: () => verify(Qt.colorEqual(window.selectedColor, "#336699")) },
                { tag: "transparent", source: "checkerboard", check: () => compare(window.selectedUnderlayType, "checkerboard") },
                // A video's own tile stays chosen: the panel's choice is put back.
                { tag: "video", source: vidA, check: () => compare(String(window.selectedPath), vidB) }
            ]
        }
        function test_cancelRestores(data) {
            open(fullLibrary(), data.tag)
            window.lastSource = data.source
            // Something else is chosen meanwhile.
            if (data.tag === "video")
                mouseClick(tile(vidB))
            if (data.tag === "image")
                mouseClick(tile(picB))
            window.state = "color"
            bg.palette.selectedColor = "#ff0000"
            mouseClick(bg.footer.cancelButton)
            tryVerify(function () { return !window.visible })
            compare(window.state, data.tag)
            data.check()
            verify(selectedSpy.count >= 2)
        }

        function test_theColourPreview() {
            open(fullLibrary(), "color")
            bg.palette.selectedColor = "#204080"
            verify(Qt.colorEqual(window.selectedColor, "#204080"))
            compare(selectedSpy.count, 1)
            mouseClick(bg.palette.viewRect)
            verify(bg.colorChosen)
            compare(selectedSpy.count, 2)
            verify(Qt.colorEqual(bg.palette.viewRect.border.color, XWStyle.hoveredSelectedColor))
            // From outside, the palette follows without a new choice.
            window.selectedColor = "#00ff00"
            verify(Qt.colorEqual(bg.palette.selectedColor, "#00ff00"))
            compare(selectedSpy.count, 2)
        }

        function remove(path) {
            bg.panel.askRemove(path)
            tryVerify(function () { return bg.panel.dialog.visible })
            bg.panel.dialog.accepted()
            bg.panel.dialog.close()
        }

        function test_removalRules_data() {
            const without = (paths) => fullLibrary().filter((r) => paths.indexOf(r.path) < 0)
            return [
                { tag: "a: another picture than the one in use", library: fullLibrary(), state: "image",
                  chosen: picA, removed: picB, state2: "image", path: picA, unregistered: [picB], selectedCount: 0 },
                { tag: "b: the next picture, past the official one", library: fullLibrary(), state: "image",
                  chosen: picA, removed: picA, state2: "image", path: picB, unregistered: [picA], selectedCount: 1 },
                { tag: "c: the default picture after the last video", library: without([vidB]), state: "video",
                  chosen: vidA, removed: vidA, state2: "image", path: picDefault, unregistered: [], selectedCount: 1 },
                { tag: "c: the default picture is official: the colour", state: "image",
                  library: [row("a.png", picA, "image", true), row("01_purple.png", picDefault, "image", false)],
                  chosen: picA, removed: picA, state2: "color", path: "", unregistered: [picA], selectedCount: 1 },
                { tag: "d: nothing else but official pictures", state: "image",
                  library: [row("a.png", picA, "image", true), row("official.png", picOfficial, "image", false)],
                  chosen: picA, removed: picA, state2: "color", path: "", unregistered: [picA], selectedCount: 1 }
            ]
        }
        function test_removalRules(data) {
            open(data.library, data.state)
            bg.palette.selectedColor = "#123456"
            mouseClick(tile(data.chosen))
            selectedSpy.clear()
            remove(data.removed)
            compare(window.state, data.state2)
            compare(callsOf("unregisterBackground"), data.unregistered)
            compare(selectedSpy.count, data.selectedCount)
            if (data.state2 === "color") {
                verify(bg.colorChosen)
                verify(Qt.colorEqual(window.selectedColor, "#123456"), "the palette's colour is applied")
            } else {
                compare(String(window.selectedPath), data.path)
                verify(tile(data.path).selected)
            }
        }

        function test_videoInUseIsDeletedOnlyOnceDetached() {
            open(fullLibrary(), "video")
            mouseClick(tile(vidA))
            // A video not in use goes at once.
            remove(vidB)
            compare(callsOf("unregisterBackground"), [vidB])
            compare(String(window.selectedPath), vidA)
            remove(vidA)
            compare(bg.removeVideoList, [vidA])
            compare(callsOf("unregisterBackground"), [vidB], "still playing")
            verify(tile(vidA).video.deleting, "its thumbnail cannot start again")
            compare(window.state, "image", "no other video: the default picture")
            compare(String(window.selectedPath), picDefault)
            // Asked again before the scene let go, it is queued once.
            window.state = "video"
            remove(vidA)
            compare(bg.removeVideoList, [vidA])
            window.cleanRemoveVideoList()
            compare(callsOf("unregisterBackground"), [vidB, vidA])
            compare(bg.removeVideoList, [])
        }

        function test_aQueuedVideoThatIsGoneIsSkipped() {
            open(fullLibrary(), "video")
            window.fileExists = (url) => String(url) !== vidA
            mouseClick(tile(vidA))
            remove(vidA)
            ignoreWarning(new RegExp("The video to remove is gone already: " + vidA))
            window.cleanRemoveVideoList()
            compare(callsOf("unregisterBackground"), [])
            compare(bg.removeVideoList, [])
        }

        function test_removingOutsideThePicturesAndVideosDoesNothing() {
            open(fullLibrary(), "transparent")
            ignoreWarning(new RegExp("Failed to remove. State does not match file!"))
            remove(picA)
            compare(callsOf("unregisterBackground"), [])
        }

        function test_aLargeVideoIsAddedAfterTheQuestion() {
            open(fullLibrary(), "video")
            ctx.sizeCheckRequired("/home/user/big.mp4")
            tryVerify(function () { return bg.checkDialog.visible })
            bg.checkDialog.rejected()
            bg.checkDialog.close()
            compare(callsOf("registerVideo"), [])
            ctx.sizeCheckRequired("/home/user/big.mp4")
            tryVerify(function () { return bg.checkDialog.visible })
            bg.checkDialog.accepted()
            compare(callsOf("registerVideo"), ["/home/user/big.mp4"])
        }

        function test_updateAsksUnlessTurnedOff() {
            const library = fullLibrary()
            library[2].newVersion = true
            open(library, "image")
            bg.panel.update(2)
            tryVerify(function () { return bg.panel.updateDialog.visible })
            compare(callsOf("updateBackground"), [])
            bg.panel.updateDialog.nodisplay = true
            bg.panel.updateDialog.accepted()
            bg.panel.updateDialog.close()
            compare(callsOf("updateBackground"), [2])
            verify(!XWSettings.backgroundWindow.updateNotice)
            verify(tile(picB).busy)
            // Its progress and its end.
            ctx.downloadProgress(2, 50, 200)
            compare(findChild(tile(picB), "percent").text, "25%")
            ignoreWarning("DL failed for b.png")
            ctx.downloadFinished(2, false)
            verify(!tile(picB).busy)
            // Turned off, the update starts at once.
            bg.panel.update(2)
            verify(!bg.panel.updateDialog.visible)
            compare(callsOf("updateBackground"), [2, 2])
            bg.panel.update(-1)
            compare(callsOf("updateBackground"), [2, 2])
        }
    }
}
