import QtQuick
import QtTest
import "qrc:/qml/script"

// The script window over a context of the test's own: the switches follow scripting as a whole,
// the create dialog's name follows the template until the user types one, an existing name
// blocks "作成", the download dialog shows only the cards meant for the group (and says when there
// are none), the log viewer is one window and a group added while the window is open shows at
// once.
Item {
    id: scene
    width: 100
    height: 100

    ListModel {
        id: appScripts
        ListElement { scriptName: "first.js"; scriptFile: "/scripts/first.js"; scriptEnabled: false }
    }
    ListModel { id: modelScripts }
    ListModel { id: groups }
    ListModel {
        id: templates
        ListElement { display: "空のテンプレート" }
        ListElement { display: "hello.js" }
        ListElement { display: "event.js" }
    }
    ListModel {
        id: downloads
        ListElement { scriptName: "for_app.js"; description: "app"; target: "app" }
        ListElement { scriptName: "for_model.js"; description: "model"; target: "model" }
        ListElement { scriptName: "for_all.js"; description: "any"; target: "all" }
    }
    ListModel { id: lines }

    QtObject {
        id: context
        property bool scriptEnabled: false
        readonly property var dirList: groups
        readonly property var templateList: templates
        readonly property var downloadList: downloads
        readonly property var logList: lines
        property var created: []
        property var downloaded: []
        function exists(dir, name) { return dir !== "" && name === "taken.js" }
        function templateCode(name) { return "// the code of " + name }
        function createScript(dir, name, code) { created.push([dir, name, code]) }
        function downloadScript(dir, index) { downloaded.push([dir, index]) }
        function openScriptDir(dir) {}
        function openTemplateDir() {}
        function reload() {}
        function clearLog() { lines.clear() }
        function openApiReference() { return true }
    }

    Component { id: windowComponent; ScriptWindow { ctx: context } }

    TestCase {
        name: "ScriptWindow"
        when: windowShown

        function init() {
            context.scriptEnabled = false
            context.created = []
            context.downloaded = []
            appScripts.setProperty(0, "scriptEnabled", false)
            groups.clear()
            groups.append({ scriptGroupName: "Application", scriptDir: "/scripts", scriptTypeName: "ApplicationScript",
                            scriptIcon: "", scriptListModel: appScripts, scriptsApproved: true })
        }

        function open() {
            const window = createTemporaryObject(windowComponent, scene)
            window.show()
            tryVerify(function () { return window.visible && window.contentItem.width === window.width })
            return window
        }
        function item(window, name) {
            const found = findChild(window.contentItem, name)
            verify(found, name)
            return found
        }
        // The keys of a test go to the test's own window: an edit is the field's text and its
        // signal, as typing gives them.
        function type(field, text) {
            field.text = text
            field.textEdited()
        }
        function openCreate(window) {
            mouseClick(item(window, "createButton"))
            const dialog = item(window, "scriptCreateOption")
            tryVerify(function () { return dialog.opened })
            return dialog
        }

        function test_theWindow() {
            const window = open()
            compare(window.title, "スクリプトマネージャー")
            compare(window.width, 480)
            compare(window.height, 450)
            compare(window.minimumWidth, 390)
            compare(window.minimumHeight, 400)
        }

        function test_scriptSwitchesFollowScriptingAsAWhole() {
            const window = open()
            const toggle = item(window, "scriptSwitch_first.js")
            const name = findChild(toggle.parent, "scriptName")
            verify(!toggle.enabled)
            compare(name.opacity, 0.3)
            mouseClick(item(window, "scriptEnabledSwitch"))
            tryCompare(context, "scriptEnabled", true)
            verify(toggle.enabled)
            compare(name.opacity, 1)
            mouseClick(toggle)
            compare(appScripts.get(0).scriptEnabled, true)
            mouseClick(item(window, "scriptEnabledSwitch"))
            tryCompare(context, "scriptEnabled", false)
            verify(!toggle.enabled)
        }

        function test_theNameFollowsTheTemplateUntilTyped() {
            const window = open()
            let dialog = openCreate(window)
            const box = item(window, "templateBox")
            const field = item(window, "scriptNameField")
            const code = item(window, "scriptCodeArea")
            // The box lists the templates by name.
            box.popup.open()
            const list = box.popup.contentItem
            tryCompare(list, "count", 3)
            tryVerify(function () { return list.itemAtIndex(2) && list.itemAtIndex(2).contentItem.text === "event.js" })
            box.popup.close()
            box.currentIndex = 2
            compare(field.text, "event")
            compare(code.text, "// the code of event.js")
            verify(code.readOnly)
            mouseClick(item(window, "createScriptButton"))
            compare(context.created, [["/scripts", "event.js", "// the code of event.js"]])

            dialog = openCreate(window)
            compare(field.text, "")
            type(field, "my")
            box.currentIndex = 1
            compare(field.text, "my")
            compare(code.text, "// the code of hello.js")
            box.currentIndex = 0
            verify(!code.readOnly)
        }

        function test_anExistingNameDisablesCreate() {
            const window = open()
            openCreate(window)
            const field = item(window, "scriptNameField")
            const create = item(window, "createScriptButton")
            verify(!create.enabled)
            type(field, "taken")
            verify(field.sameFileError)
            verify(!create.enabled)
            type(field, "takens")
            verify(!field.sameFileError)
            verify(create.enabled)
            type(field, "bad/name")
            verify(!create.enabled)
            type(field, "takens")
            // Enter in the field.
            field.accepted()
            compare(context.created.length, 1)
            compare(context.created[0][1], "takens.js")
        }

        function test_downloadCardsFitTheGroup() {
            const window = open()
            mouseClick(item(window, "downloadButton"))
            const dialog = item(window, "scriptDownloadOption")
            tryVerify(function () { return dialog.opened })
            verify(item(window, "downloadCard_for_app.js").visible)
            verify(!findChild(window.contentItem, "downloadCard_for_model.js").visible)
            verify(item(window, "downloadCard_for_all.js").visible)
            const button = item(window, "downloadScriptButton")
            verify(!button.enabled)
            mouseClick(item(window, "downloadCard_for_all.js"))
            verify(button.enabled)
            mouseClick(button)
            compare(context.downloaded, [["/scripts", 2]])
        }

        // With nothing in the catalogue for the group, the dialog says so instead of opening empty.
        function test_aDownloadDialogWithNothingToOfferSaysSo() {
            const kept = []
            for (let i = 0; i < downloads.count; ++i) {
                const e = downloads.get(i)
                kept.push({ scriptName: e.scriptName, description: e.description, target: e.target })
            }
            downloads.clear()
            downloads.append({ scriptName: "for_model.js", description: "model", target: "model" })
            const window = open()
            mouseClick(item(window, "downloadButton"))
            const dialog = item(window, "scriptDownloadOption")
            tryVerify(function () { return dialog.opened })
            const none = item(window, "noDownloadText")
            tryVerify(function () { return none.visible })
            verify(none.text.length > 0)
            dialog.close()
            tryVerify(function () { return !dialog.visible })
            downloads.append({ scriptName: "for_all.js", description: "any", target: "all" })
            mouseClick(item(window, "downloadButton"))
            tryVerify(function () { return dialog.opened })
            tryVerify(function () { return !none.visible }, 5000, "the note shows beside a card")
            dialog.close()
            downloads.clear()
            for (const entry of kept)
                downloads.append(entry)
        }

        function test_theLogViewerIsOneWindow() {
            lines.clear()
            lines.append({ display: "hello", location: "hello.js:3", type: 0, consoleLog: true })
            const window = open()
            mouseClick(item(window, "logButton"))
            const viewer = window.logViewer
            verify(viewer)
            tryVerify(function () { return viewer.visible })
            compare(viewer.title, "Script Log")
            window.requestActivate()
            mouseClick(item(window, "logButton"))
            compare(window.logViewer, viewer)
            mouseClick(findChild(viewer.contentItem, "clearButton"))
            compare(lines.count, 0)
        }

        function test_aModelLoadedMeanwhileShowsAsAGroup() {
            const window = open()
            verify(!findChild(window.contentItem, "scriptGroup_1"))
            modelScripts.clear()
            modelScripts.append({ scriptName: "model.js", scriptFile: "/models/a/scripts/model.js", scriptEnabled: false })
            groups.append({ scriptGroupName: "Nori", scriptDir: "/models/a/scripts", scriptTypeName: "ModelScript",
                            scriptIcon: "", scriptListModel: modelScripts, scriptsApproved: false })
            const group = item(window, "scriptGroup_1")
            verify(findChild(group, "scriptSwitch_model.js"))
            verify(findChild(group, "scriptApprovalNotice").visible)
        }
    }
}
