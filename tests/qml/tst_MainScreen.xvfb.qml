import QtQuick
import QtTest
import "qrc:/qml/main"
import "qrc:/qml/screenshot"

// The main screen's pieces over stand-in contexts: the screenshot countdown on a clock of the
// test's own, the preview window's save, discard and copy, the stage's gestures and the files
// a drop takes.
Item {
    id: scene
    width: 800
    height: 600

    // What the main window context offers the stage and the preview; calls are recorded.
    Component {
        id: contextComponent
        QtObject {
            property var calls: []
            property bool hit: false
            property string drawable: ""
            property bool copyResult: true
            function note(name, args) { calls = calls.concat([[name].concat(Array.prototype.slice.call(args))]) }
            function named(name) { return calls.filter((c) => c[0] === name) }
            function updateSelection() { note("updateSelection", arguments) }
            function resetHighlightObject() { note("resetHighlightObject", arguments) }
            function detachSelectedItems() { note("detachSelectedItems", arguments) }
            function selectCurrentModel() { note("selectCurrentModel", arguments) }
            function hitTest(p) { note("hitTest", arguments); return hit }
            function hitTestDrawable(p) { return drawable }
            function hitTestDrawables(p) { return drawable !== "" ? [drawable, "under"] : [] }
            function move(a, b) { note("move", arguments) }
            function moveScene(a, b) { note("moveScene", arguments) }
            function zoom(s, p) { note("zoom", arguments) }
            function zoomScene(s, p) { note("zoomScene", arguments) }
            function rotate(d, p) { note("rotate", arguments) }
            function updateItemScalingCenter(p) { note("updateItemScalingCenter", arguments) }
            function updateItemAttach(p) { note("updateItemAttach", arguments) }
            function setNormalizedMouseX(x) {}
            function setNormalizedMouseY(y) {}
            function addTemporaryItem(url) { note("addTemporaryItem", arguments) }
            function refuseDroppedFiles(urls) { note("refuseDroppedFiles", arguments) }
            function saveCaptureImage(path, x, y, w, h) { note("saveCaptureImage", arguments) }
            function copyCaptureImage(path, x, y, w, h) { note("copyCaptureImage", arguments); return copyResult }
            function removeCaptureImage(path) { note("removeCaptureImage", arguments) }
        }
    }
    Component {
        id: timerComponent
        ScreenshotTimer { anchors.fill: parent }
    }
    Component {
        id: stageComponent
        StageMouseArea { anchors.fill: parent }
    }
    Component {
        id: dropComponent
        TemporaryItemDropArea {}
    }
    Component {
        id: previewComponent
        ScreenshotWindow {}
    }
    Component {
        id: stripComponent
        ModelStrip {
            width: 400
            sceneModelCtx: QtObject {
                property var list: stripModel
                property var moves: []
                function moveData(from, to) { moves = moves.concat([[from, to]]) }
                function reset() {}
            }
        }
    }
    ListModel {
        id: stripModel
        ListElement { iconSrc: ""; selected: true; userName: ""; isAiModel: false }
        ListElement { iconSrc: ""; selected: false; userName: ""; isAiModel: false }
        ListElement { iconSrc: ""; selected: true; userName: ""; isAiModel: false }
        ListElement { iconSrc: ""; selected: false; userName: ""; isAiModel: false }
    }
    Component {
        id: backgroundComponent
        BackgroundScene { width: 160; height: 90 }
    }
    Component {
        id: formComponent
        MainForm { width: 800; height: 600 }
    }

    // The video player is made only for a video; the picture before it stays until its first
    // frame, and leaving the video stops it.
    TestCase {
        name: "BackgroundScene"
        when: windowShown

        function test_theVideoComesOnlyWhenAskedFor() {
            const background = createTemporaryObject(backgroundComponent, scene)
            const video = findChild(background, "backgroundVideo")
            background.backgroundState = "color"
            compare(background.shownLayer, "color")
            verify(!video.active)
            verify(!background.videoLoaded)

            const detached = signalSpy.createObject(background, { target: background, signalName: "videoDetached" })
            background.videoSource = testVideoUrl
            background.backgroundState = "video"
            verify(video.active)
            compare(background.shownLayer, "color")
            tryCompare(background, "shownLayer", "video", 20000)

            background.backgroundState = "image"
            compare(background.shownLayer, "image")
            tryVerify(() => detached.count > 0, 20000)
        }

        // A picture or colour the scene draws itself is not drawn a second time underneath.
        function test_aCoveredPictureOrColourIsNotDrawn() {
            const background = createTemporaryObject(backgroundComponent, scene)
            const image = findChild(background, "backgroundImage")
            const colour = findChild(background, "backgroundColor")
            background.backgroundState = "image"
            verify(image.visible)
            background.covered = true
            verify(!image.visible)
            background.backgroundState = "color"
            verify(!colour.visible)
            background.covered = false
            verify(colour.visible)
            verify(!image.visible)
        }
    }
    Component {
        id: signalSpy
        SignalSpy {}
    }

    TestCase {
        name: "ScreenshotTimer"
        when: windowShown

        function test_noDelayCapturesOnTheNextTurnWithoutOverlay() {
            const timer = createTemporaryObject(timerComponent, scene)
            const overlay = findChild(timer, "screenshotCountdown")
            let taken = 0
            timer.request(0, () => ++taken)
            verify(!overlay.visible)
            compare(taken, 0)
            tryCompare(timer, "running", false)
            compare(taken, 1)
            verify(!overlay.visible)
        }

        // The seconds shown as time passes: ties of the printed value go up.
        function test_countdownDigits_data() {
            return [
                { tag: "start", elapsed: 0, shown: "3" },
                { tag: "0.94 s", elapsed: 940, shown: "3" },
                { tag: "0.96 s", elapsed: 960, shown: "2" },
                { tag: "1.94 s", elapsed: 1940, shown: "2" },
                { tag: "1.96 s", elapsed: 1960, shown: "1" },
                { tag: "2.96 s", elapsed: 2960, shown: "0" },
                { tag: "past the end", elapsed: 4000, shown: "0" },
            ]
        }
        function test_countdownDigits(data) {
            const timer = createTemporaryObject(timerComponent, scene)
            let now = 1000000
            timer.clock = () => now
            timer.request(3, () => {})
            const overlay = findChild(timer, "screenshotCountdown")
            const text = findChild(timer, "screenshotCountdownText")
            verify(overlay.visible)
            now += data.elapsed
            timer.tick()
            compare(text.text, data.shown)
            compare(timer.remainingText, data.shown)
        }

        function test_theCaptureFollowsTheDelayAndASecondRequestRunsBoth() {
            const timer = createTemporaryObject(timerComponent, scene)
            const order = []
            timer.request(1, () => order.push("first"))
            verify(timer.running)
            timer.request(1, () => order.push("second"))
            compare(order.length, 0)
            tryCompare(timer, "running", false, 5000)
            compare(order, ["first", "second"])
            verify(!findChild(timer, "screenshotCountdown").visible)
            compare(timer.currentTime, 0)
        }
    }

    TestCase {
        name: "ScreenshotWindow"
        when: windowShown

        function makePreview(ctx) {
            // A picture of the resources stands for the kept screenshot.
            const preview = createTemporaryObject(previewComponent, null,
                                                  { mainCtx: ctx, imageProvider: "qrc:/qml/images/", path: "icon_128x128.png" })
            preview.show()
            tryCompare(preview, "visible", true)
            waitForRendering(preview.contentItem)
            return preview
        }
        function test_saveWithAnUntouchedCropperSavesTheWholePicture() {
            const ctx = createTemporaryObject(contextComponent, scene)
            const preview = makePreview(ctx)
            const save = findChild(preview.contentItem, "screenshotSaveButton")
            verify(save.enabled)
            mouseClick(save)
            tryCompare(preview, "visible", false)
            const saved = ctx.named("saveCaptureImage")
            compare(saved.length, 1)
            compare(saved[0][1], "icon_128x128.png")
            fuzzyCompare(saved[0][2], 0, 0.01)
            fuzzyCompare(saved[0][3], 0, 0.01)
            fuzzyCompare(saved[0][4], 1, 0.01)
            fuzzyCompare(saved[0][5], 1, 0.01)
            compare(ctx.named("removeCaptureImage"), [["removeCaptureImage", "icon_128x128.png"]])
            compare(preview.path, "")
        }
        function test_discardSavesNothingAndDropsThePicture() {
            const ctx = createTemporaryObject(contextComponent, scene)
            const preview = makePreview(ctx)
            mouseClick(findChild(preview.contentItem, "screenshotDiscardButton"))
            tryCompare(preview, "visible", false)
            compare(ctx.named("saveCaptureImage").length, 0)
            compare(ctx.named("removeCaptureImage"), [["removeCaptureImage", "icon_128x128.png"]])
        }
        function test_copyTellsItsResultAndKeepsTheWindow_data() {
            return [
                { tag: "copied", result: true, text: "コピーしました" },
                { tag: "failed", result: false, text: "コピーに失敗しました" },
            ]
        }
        function test_copyTellsItsResultAndKeepsTheWindow(data) {
            const ctx = createTemporaryObject(contextComponent, scene, { copyResult: data.result })
            const preview = makePreview(ctx)
            const copy = findChild(preview.contentItem, "screenshotCopyButton")
            mouseClick(copy)
            compare(ctx.named("copyCaptureImage").length, 1)
            const tip = preview.copyToolTip
            tryCompare(tip, "visible", true)
            compare(tip.text, data.text)
            verify(!copy.enabled)
            verify(preview.visible)
            tryCompare(tip, "visible", false, 5000)
            verify(copy.enabled)
            preview.close()
        }
        function test_withoutAPictureSaveIsOff() {
            const ctx = createTemporaryObject(contextComponent, scene)
            const preview = createTemporaryObject(previewComponent, null, { mainCtx: ctx })
            preview.show()
            tryCompare(preview, "visible", true)
            verify(!findChild(preview.contentItem, "screenshotSaveButton").enabled)
            preview.close()
            compare(ctx.named("removeCaptureImage").length, 0)
        }
    }

    TestCase {
        name: "StageGestures"
        when: windowShown

        function makeStage(properties) {
            const ctx = createTemporaryObject(contextComponent, scene, properties || {})
            const stage = createTemporaryObject(stageComponent, scene, { mainCtx: ctx })
            waitForRendering(stage)
            return { ctx: ctx, stage: stage }
        }

        // Wheel deltas and modifiers: what each does to the models.
        function test_wheel_data() {
            return [
                { tag: "up zooms in", dx: 0, dy: 120, modifiers: Qt.NoModifier, call: "zoom", value: 1.05 },
                { tag: "down zooms out", dx: 0, dy: -120, modifiers: Qt.NoModifier, call: "zoom", value: 0.95 },
                { tag: "Shift zooms every model", dx: 0, dy: 120, modifiers: Qt.ShiftModifier, call: "zoomScene", value: 1.05 },
                { tag: "Ctrl rotates", dx: 0, dy: -120, modifiers: Qt.ControlModifier, call: "rotate", value: -5 },
                { tag: "Ctrl+Shift rotates", dx: 0, dy: 120, modifiers: Qt.ControlModifier | Qt.ShiftModifier, call: "rotate", value: 5 },
                { tag: "a sideways swipe does nothing", dx: 120, dy: 30, modifiers: Qt.NoModifier, call: "", value: 0 },
                { tag: "Ctrl and a sideways swipe does nothing", dx: -90, dy: 90, modifiers: Qt.ControlModifier, call: "", value: 0 },
            ]
        }
        function test_wheel(data) {
            const s = makeStage()
            mouseWheel(s.stage, 200, 150, data.dx, data.dy, Qt.NoButton, data.modifiers)
            const changes = s.ctx.calls.filter((c) => ["zoom", "zoomScene", "rotate"].indexOf(c[0]) >= 0)
            compare(s.ctx.named("updateSelection").length, 1)
            if (data.call === "") {
                compare(changes.length, 0)
                return
            }
            compare(changes.length, 1)
            compare(changes[0][0], data.call)
            fuzzyCompare(changes[0][1], data.value, 1e-6)
            // The point is the pointer in normalised coordinates, y upwards.
            fuzzyCompare(changes[0][2].x, 200 / 800 * 2 - 1, 1e-6)
            fuzzyCompare(changes[0][2].y, -(150 / 600) * 2 + 1, 1e-6)
        }

        function test_aLeftDragFromAHitMovesAndAMissSelectsTheCurrentModel() {
            const hit = makeStage({ hit: true })
            mouseDrag(hit.stage, 400, 300, 60, 0, Qt.LeftButton)
            verify(hit.ctx.named("move").length > 0)
            compare(hit.ctx.named("selectCurrentModel").length, 0)
            compare(hit.ctx.named("updateItemAttach").length, 1)
            verify(!hit.stage.dragging)

            const miss = makeStage({ hit: false })
            mouseDrag(miss.stage, 400, 300, 60, 0, Qt.LeftButton)
            compare(miss.ctx.named("move").length, 0)
            compare(miss.ctx.named("selectCurrentModel").length, 1)
        }

        function test_lockedIgnoresDragsAndWheelButAPressStillSelects() {
            const s = makeStage({ hit: true })
            s.stage.locked = true
            mouseDrag(s.stage, 400, 300, 60, 0, Qt.LeftButton)
            mouseDrag(s.stage, 400, 300, 60, 0, Qt.MiddleButton)
            mouseWheel(s.stage, 400, 300, 0, 120)
            compare(s.ctx.named("move").length, 0)
            compare(s.ctx.named("moveScene").length, 0)
            compare(s.ctx.named("zoom").length, 0)
            verify(s.ctx.named("hitTest").length >= 2)
            verify(s.ctx.named("updateSelection").length >= 2)
        }

        function test_aMiddleOrShiftDragMovesEveryModel() {
            const s = makeStage({ hit: true })
            mouseDrag(s.stage, 400, 300, 60, 0, Qt.MiddleButton)
            const middle = s.ctx.named("moveScene").length
            verify(middle > 0)
            mouseDrag(s.stage, 400, 300, 60, 0, Qt.LeftButton, Qt.ShiftModifier)
            verify(s.ctx.named("moveScene").length > middle)
            compare(s.ctx.named("move").length, 0)
        }

        function test_aDoubleClickAsksToToggleTheMenus() {
            const s = makeStage()
            const spy = createTemporaryObject(spyComponent, scene, { target: s.stage, signalName: "menuToggleRequested" })
            mouseDoubleClickSequence(s.stage, 300, 300)
            compare(spy.count, 1)
        }

        // Picking drawables on release: a click picks the one under the pointer, Ctrl toggles it,
        // a click that moved 0.02 is a drag and changes nothing.
        function test_drawablePicking() {
            const s = makeStage({ drawable: "ArtMesh1" })
            s.stage.drawableSelectionEnabled = true
            mouseClick(s.stage, 400, 300)
            compare(s.stage.selectedDrawableIds, ["ArtMesh1"])
            compare(s.stage.hitDrawableIds, ["ArtMesh1", "under"])
            mouseClick(s.stage, 400, 300, Qt.LeftButton, Qt.ControlModifier)
            compare(s.stage.selectedDrawableIds, [])
            compare(s.stage.hitDrawableIds, [])
            mouseClick(s.stage, 400, 300)
            compare(s.stage.selectedDrawableIds, ["ArtMesh1"])
            // 8 px of 800 is 0.02 in normalised coordinates.
            s.ctx.drawable = ""
            mousePress(s.stage, 400, 300)
            mouseMove(s.stage, 408, 300)
            mouseRelease(s.stage, 408, 300)
            compare(s.stage.selectedDrawableIds, ["ArtMesh1"])
            s.stage.drawableSelectionEnabled = false
            compare(s.stage.selectedDrawableIds, [])
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    // The window context's message as the banner reads it: a text and a link.
    Component {
        id: messageContextComponent
        QtObject {
            property string userMessage: ""
            property string userMessageLink: ""
            function tell(text) { userMessage = text }
        }
    }
    Component {
        id: bannerComponent
        UserMessageBanner {}
    }

    TestCase {
        name: "UserMessageBanner"
        when: windowShown

        // Each new message starts the three seconds again, so a second one within them stays
        // for its own time.
        function test_aSecondMessageStartsItsOwnTime() {
            const ctx = createTemporaryObject(messageContextComponent, scene)
            const banner = createTemporaryObject(bannerComponent, scene, { mainCtx: ctx })
            const timer = findChild(banner, "userMessageTimer")
            verify(!banner.visible)
            compare(timer.interval, 3000)
            ctx.tell("first")
            verify(banner.visible)
            verify(timer.running)
            // The first message's time runs out only after the second has come.
            timer.stop()
            ctx.tell("second")
            verify(timer.running)
            verify(banner.visible)
            timer.interval = 50
            timer.restart()
            tryCompare(ctx, "userMessage", "", 3000)
            verify(!banner.visible)
        }
        function test_theCrossClearsAtOnce() {
            const ctx = createTemporaryObject(messageContextComponent, scene)
            const banner = createTemporaryObject(bannerComponent, scene, { mainCtx: ctx })
            ctx.tell("saved")
            waitForRendering(banner)
            mouseClick(findChild(banner, "userMessageClose"))
            compare(ctx.userMessage, "")
            verify(!banner.visible)
        }
    }

    TestCase {
        name: "TemporaryItemDrop"
        when: windowShown

        function test_whatADragTakes_data() {
            return [
                { tag: "png", urls: ["file:///a/b.png"], taken: true },
                { tag: "upper-case JPEG", urls: ["file:///a/b.JPEG"], taken: true },
                { tag: "gif and jpg", urls: ["file:///a/b.gif", "file:///c.jpg"], taken: true },
                { tag: "model", urls: ["file:///m/Nori.model3.json"], taken: true },
                { tag: "folder", urls: ["file:///a/frames"], taken: true },
                { tag: "picture in a home with a full stop", urls: ["file:///home/j.doe/b.png"], taken: true },
                { tag: "folder in a home with a full stop", urls: ["file:///home/j.doe/frames/"], taken: true },
                { tag: "model archive", urls: ["file:///home/j.doe/Nori.zip"], taken: false },
                { tag: "text with a png", urls: ["file:///a/b.png", "file:///a/notes.txt"], taken: false },
                { tag: "other json", urls: ["file:///a/b.physics3.json"], taken: false },
                { tag: "nothing", urls: [], taken: false },
            ]
        }
        function test_whatADragTakes(data) {
            const area = createTemporaryObject(dropComponent, scene)
            compare(area.acceptsUrls(data.urls), data.taken)
        }

        // A drop with one file that cannot be placed places nothing and is refused with it.
        function test_aDropPlacesAllOrSaysWhyNot() {
            const ctx = createTemporaryObject(contextComponent, scene)
            const area = createTemporaryObject(dropComponent, scene, { mainCtx: ctx })
            area.take(["file:///home/j.doe/a.png", "file:///home/j.doe/frames"])
            compare(ctx.named("addTemporaryItem").length, 2)
            compare(ctx.named("refuseDroppedFiles").length, 0)
            area.take(["file:///home/j.doe/a.png", "file:///home/j.doe/Nori.zip"])
            compare(ctx.named("addTemporaryItem").length, 2)
            const refused = ctx.named("refuseDroppedFiles")
            compare(refused.length, 1)
            compare(String(refused[0][1]), "file:///home/j.doe/Nori.zip")
        }
    }

    TestCase {
        name: "MainMenuLayout"
        when: windowShown

        // The AI button above the menu: the menu moves down and shrinks (after its 200 ms slide),
        // the pair stays centred and apart; without it the menu is centred again.
        function test_theAiButtonMakesRoomAboveTheMenu() {
            const form = createTemporaryObject(formComponent, scene)
            const menu = form.mainMenu
            const frame = findChild(form, "aiButtonFrame")
            compare(menu.height, 550)
            compare(menu.y, 25)
            verify(!frame.visible)
            form.aiButtonShown = true
            verify(frame.visible)
            verify(form.aiButton.visible)
            tryCompare(menu, "y", 70)
            compare(menu.height, 520)
            compare(frame.y + frame.height + 8, menu.y)
            compare(frame.y, form.height - (menu.y + menu.height))
            form.aiButtonShown = false
            tryCompare(menu, "y", 25)
            compare(menu.height, 550)
            verify(!frame.visible)
        }
    }

    TestCase {
        name: "ModelStrip"
        when: windowShown

        function icon(strip, index) {
            const item = findChild(strip, "modelStripList").itemAtIndex(index)
            return findChild(item, "modelStripIcon")
        }

        // Dragging a selected entry takes the other selected one along, the unselected ones stay;
        // the release over another place moves it there, and every icon is back in its place.
        function test_theSelectedEntriesMoveAlongInADrag() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip, "count", 4)
            mousePress(strip, 30, 40)
            mouseMove(strip, 60, 40, -1, Qt.LeftButton)
            mouseMove(strip, 95, 40, -1, Qt.LeftButton)
            compare(icon(strip, 0).x, 4 + 65)
            compare(icon(strip, 2).x, 4 + 65)
            compare(icon(strip, 1).x, 4)
            compare(icon(strip, 3).x, 4)
            mouseRelease(strip, 95, 40)
            compare(strip.sceneModelCtx.moves, [[0, 1]])
            for (let i = 0; i < 4; ++i)
                compare(icon(strip, i).x, 4)
        }

        // An unselected entry moves alone.
        function test_anUnselectedEntryMovesAlone() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip, "count", 4)
            mousePress(strip, 90, 40)
            mouseMove(strip, 120, 40, -1, Qt.LeftButton)
            mouseMove(strip, 150, 40, -1, Qt.LeftButton)
            compare(icon(strip, 1).x, 4 + 60)
            compare(icon(strip, 0).x, 4)
            compare(icon(strip, 2).x, 4)
            mouseRelease(strip, 150, 40)
            compare(strip.sceneModelCtx.moves, [[1, 2]])
        }
    }
}
