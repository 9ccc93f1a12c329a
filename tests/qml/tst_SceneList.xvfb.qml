import QtQuick
import QtTest
import "qrc:/qml"

// The scene window's list over a stand-in context: the default name of a new scene, the key
// chips of a card, reordering by drag and the busy overlay around an apply.
Item {
    id: scene
    width: 480
    height: 500

    // What the scene context offers the list; calls are recorded, a move rearranges the rows as
    // the real list model does.
    Component {
        id: contextComponent
        QtObject {
            property ListModel scenes: ListModel {}
            readonly property string suffix: ".scene.json"
            property bool busy: false
            property var applied: []
            property var moves: []
            property var exported: []
            function applyScene(path) { applied = applied.concat([path]) }
            function moveScene(from, to) {
                moves = moves.concat([[from, to]])
                scenes.move(from, to, 1)
            }
            function exportScene(name) { exported = exported.concat([name]) }
            function editScene(index) {}
            function removeScene(path) { return false }
        }
    }
    Component {
        id: listComponent
        SceneList { width: 480; height: 500 }
    }
    Component {
        id: panelComponent
        ScenePanel { width: 400 }
    }

    TestCase {
        name: "SceneList"
        when: windowShown

        function row(file) {
            return { path: "/scenes/" + file, file: file, displayName: file, relativeFile: file,
                     key: "", backgroundEnabled: false, duplicate: false }
        }
        function makeList(files, jp) {
            const ctx = createTemporaryObject(contextComponent, scene)
            for (const file of files)
                ctx.scenes.append(row(file))
            const list = createTemporaryObject(listComponent, scene, { ctx: ctx, jp: jp })
            const cards = findChild(list, "sceneCards")
            tryCompare(cards, "count", files.length)
            waitForRendering(list)
            return { ctx: ctx, list: list, cards: cards }
        }

        function test_defaultName_data() {
            return [
                { tag: "japanese", jp: true, files: ["シーン1.scene.json", "シーン3.scene.json", "foo.scene.json"], name: "シーン4" },
                { tag: "english ignores the japanese stem", jp: false, files: ["シーン1.scene.json", "シーン3.scene.json"], name: "Scene1" },
                { tag: "english", jp: false, files: ["Scene2.scene.json", "Scene10.scene.json", "Scene.scene.json"], name: "Scene11" },
                { tag: "whole names only", jp: true, files: ["シーン7x.scene.json", "xシーン8.scene.json", "シーン9.json"], name: "シーン1" },
                { tag: "empty", jp: true, files: [], name: "シーン1" },
            ]
        }
        function test_defaultName(data) {
            const made = makeList(data.files, data.jp)
            mouseClick(findChild(made.list, "createSceneButton"))
            const field = findChild(made.list, "sceneNameField")
            tryCompare(field, "text", data.name)
        }

        // A name differing only in letter case is a scene of its own: saved without the question.
        function test_createSavesANewName() {
            const made = makeList(["Foo.scene.json"], false)
            mouseClick(findChild(made.list, "createSceneButton"))
            const field = findChild(made.list, "sceneNameField")
            field.text = "foo"
            const ok = findChild(made.list, "sceneCreateOk")
            tryCompare(ok, "enabled", true)
            mouseClick(ok)
            compare(made.ctx.exported, ["foo"])
            verify(made.list.nameTaken("Foo"))
        }

        function test_chips_data() {
            return [
                { tag: "none", key: "", chips: [] },
                { tag: "one key", key: "F6", chips: ["F6"] },
                { tag: "modifiers", key: "Ctrl+Shift+A", chips: ["Ctrl", "Shift", "A"] },
                { tag: "the plus key", key: "+", chips: ["+"] },
                { tag: "a modifier and the plus key", key: "Ctrl++", chips: ["Ctrl", "+"] },
            ]
        }
        function test_chips(data) {
            const r = row("a.scene.json")
            r.key = data.key
            const panel = createTemporaryObject(panelComponent, scene, { cpp: r })
            const chips = findChild(panel, "keyChips")
            compare(chips.count, data.chips.length)
            let shown = []
            for (let i = 0; i < chips.count; ++i) {
                const chip = chips.itemAt(i)
                // A "+" between chips, then the chip with its text.
                compare(chip.children[0].visible, i > 0)
                shown.push(chip.children[1].children[0].text)
            }
            compare(shown, data.chips)
        }

        // Drags a card's header by dy in steps, as a hand would.
        function drag(made, index, dy) {
            const card = made.cards.itemAt(index)
            const column = card.parent
            const x = 40
            const y = card.y + 22
            mousePress(column, x, y)
            const steps = 12
            for (let i = 1; i <= steps; ++i)
                mouseMove(column, x, y + dy * i / steps, 10)
            mouseRelease(column, x, y + dy)
            wait(50)
        }

        function test_drag_data() {
            return [
                { tag: "first below the third goes one place down", from: 0, cards: 2.6, moves: [[0, 1]], order: ["b", "a", "c"] },
                { tag: "third to the top", from: 2, cards: -2.9, moves: [[2, 0]], order: ["c", "a", "b"] },
                { tag: "second above the first", from: 1, cards: -1.4, moves: [[1, 0]], order: ["b", "a", "c"] },
            ]
        }
        function test_drag(data) {
            const made = makeList(["a.scene.json", "b.scene.json", "c.scene.json"], true)
            const pitch = made.cards.itemAt(1).y - made.cards.itemAt(0).y
            drag(made, data.from, data.cards * pitch)
            compare(made.ctx.moves, data.moves)
            let order = []
            for (let i = 0; i < made.ctx.scenes.count; ++i)
                order.push(made.ctx.scenes.get(i).file.charAt(0))
            compare(order, data.order)
            compare(made.ctx.applied, [], "a drag applies nothing")
        }

        function test_dragBackToItsPlace() {
            const made = makeList(["a.scene.json", "b.scene.json", "c.scene.json"], true)
            const card = made.cards.itemAt(1)
            const start = card.y
            const pitch = made.cards.itemAt(1).y - made.cards.itemAt(0).y
            const column = card.parent
            mousePress(column, 40, start + 22)
            for (let i = 1; i <= 6; ++i)
                mouseMove(column, 40, start + 22 + pitch * 0.3 * i / 6, 10)
            compare(card.opacity, 0.7, "a dragged card is drawn see-through")
            mouseRelease(column, 40, start + 22 + pitch * 0.3)
            wait(50)
            compare(made.ctx.moves, [])
            compare(card.y, start)
            compare(card.opacity, 1)
        }

        // A click applies 10 ms later behind the overlay; only the end of the context's apply
        // takes the overlay away.
        function test_applyBehindTheOverlay() {
            const made = makeList(["a.scene.json", "b.scene.json"], true)
            const card = made.cards.itemAt(1)
            mouseClick(card, 40, 22)
            verify(made.list.innerBusy)
            compare(made.ctx.applied, [], "not before the overlay is drawn")
            verify(card.highlight)
            tryCompare(made.ctx, "applied", ["/scenes/b.scene.json"])
            made.ctx.busy = true
            verify(made.list.innerBusy)
            // Clicks meanwhile land on the overlay.
            mouseClick(made.cards.itemAt(0), 40, 22)
            wait(30)
            compare(made.ctx.applied, ["/scenes/b.scene.json"])
            made.ctx.busy = false
            verify(!made.list.innerBusy)
            verify(!card.highlight)
        }
    }
}
