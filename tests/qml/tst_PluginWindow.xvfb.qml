import QtQuick
import QtTest
import XWContext as App
import "qrc:/qml/plugin"
import "qrc:/qml/component"

// The plug-in window over a context and lists the test fills: the switches' colours, the
// approval asked before a first enabling, the launch button's conditions and rest, the port
// field's limits, the download bar and the "new" badge.
Item {
    id: scene
    width: 100
    height: 100

    Component {
        id: contextComponent
        QtObject {
            property bool listening: false
            property int port: 22022
            property var calls: []
            property ListModel list: ListModel {}
            property ListModel downloadList: ListModel {}
            function launchPlugin(row) { calls.push("launch " + row) }
            function openParentDirectory(row) { calls.push("folder " + row) }
            function downloadPlugin(row) { calls.push("download " + row) }
            function openDownloadDirectory(row) { calls.push("downloads " + row) }
            function removePlugin(row) { calls.push("remove " + row) }
        }
    }
    Component {
        id: windowComponent
        PluginWindow { coolDownInterval: 300 }
    }
    // Rich text of the test's own: its picture is fetched, so the recorder is seen to work.
    Component {
        id: controlComponent
        Text {
            textFormat: Text.RichText
            text: "<img src=\"http://127.0.0.1:9/control.png\">"
        }
    }

    function installed(fields) {
        const row = { pluginName: "Tracker", pluginIcon: "", pluginDeveloper: "Dev", pluginVersion: "1.0",
                      apiVersion: "1.0", pluginEnabled: false, pluginApproved: false, pluginConnected: false,
                      programPath: "", hasProgramPath: false, existsProgramFile: false, checksumVerified: false,
                      autoStart: false, isTrackingDevice: false, pluginOrigin: "" }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }
    function offered(fields) {
        const row = { pluginName: "Official", pluginIcon: "", developer: "Maker", description: "Text",
                      version: "1.0", isDownloaded: false, hasUpdate: false, isNew: false }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    TestCase {
        name: "PluginWindow"
        when: windowShown

        function open(rows, downloads) {
            const ctx = createTemporaryObject(contextComponent, scene)
            for (const row of rows || [])
                ctx.list.append(row)
            for (const row of downloads || [])
                ctx.downloadList.append(row)
            const window = createTemporaryObject(windowComponent, scene, { ctx: ctx })
            window.show()
            tryVerify(function () { return window.visible && window.contentItem.width === window.width })
            return window
        }
        function cards(window, viewName) {
            const view = findChild(window.contentItem, viewName)
            let found = []
            for (let i = 0; i < view.count; ++i) {
                view.currentIndex = i
                found.push(view.currentItem)
            }
            return found
        }

        function test_theWindowAndItsServerBar() {
            const window = open([])
            compare(window.title, "プラグインマネージャー")
            compare(window.minimumWidth, 480)
            compare(window.minimumHeight, 400)
            const field = findChild(window.contentItem, "portField")
            compare(field.text, "22022")
            verify(field.enabled)
            const server = findChild(window.contentItem, "serverSwitch")
            compare(server.currentColor, Qt.color(XWStyle.disconnectedColor))
            mouseClick(server)
            compare(window.ctx.listening, true)
            compare(server.currentColor, Qt.color(XWStyle.connectedColor), "a server switch counts as connected")
            verify(!field.enabled)
            verify(!findChild(window.contentItem, "resetPortButton").enabled)
        }

        function test_thePortFieldKeepsToThePortRange_data() {
            return [{ tag: "above", typed: "70000", port: 65535, shown: "65535" },
                    { tag: "plain", typed: "8080", port: 8080, shown: "8080" },
                    { tag: "cleared", typed: "", port: 22022, shown: "" }]
        }
        function test_thePortFieldKeepsToThePortRange(data) {
            const window = open([])
            const field = findChild(window.contentItem, "portField")
            window.ctx.port = 1
            window.requestActivate()
            tryVerify(function () { return window.active })
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of data.typed)
                keyClick(c)
            compare(window.ctx.port, data.port)
            compare(field.text, data.shown)
        }

        function test_switchColoursFollowEnabledAndConnected_data() {
            return [{ tag: "off", enabled: false, connected: false, color: XWStyle.disconnectedColor },
                    { tag: "waiting", enabled: true, connected: false, color: XWStyle.waitingColor },
                    { tag: "connected", enabled: true, connected: true, color: XWStyle.connectedColor }]
        }
        function test_switchColoursFollowEnabledAndConnected(data) {
            const window = open([installed({ pluginEnabled: data.enabled, pluginApproved: true,
                                             pluginConnected: data.connected })])
            const card = cards(window, "pluginView")[0]
            compare(findChild(card, "enableSwitch").currentColor, Qt.color(data.color))
        }

        function test_aFirstEnablingAsksForApproval() {
            const window = open([installed({ pluginName: "Page", pluginOrigin: "http://page.test" }),
                                 installed({ pluginApproved: true })])
            const list = window.ctx.list
            const [unapproved, approved] = cards(window, "pluginView")
            mouseClick(findChild(approved, "enableSwitch"))
            compare(list.get(1).pluginEnabled, true)
            mouseClick(findChild(approved, "enableSwitch"))
            compare(list.get(1).pluginEnabled, false)

            mouseClick(findChild(unapproved, "enableSwitch"))
            compare(list.get(0).pluginEnabled, false)
            tryVerify(function () { return window.approvalTarget === unapproved })
            const popupItem = findPopup(window)
            tryVerify(function () { return popupItem.opened })
            compare(findChild(popupItem.contentItem, "approvalName").text, "Page")
            compare(findChild(popupItem.contentItem, "approvalOrigin").text, "接続元: http://page.test")
            mouseClick(findChild(popupItem.contentItem, "approvalNo"))
            tryVerify(function () { return !popupItem.opened })
            compare(list.get(0).pluginApproved, false)

            mouseClick(findChild(unapproved, "enableSwitch"))
            tryVerify(function () { return popupItem.opened })
            mouseClick(findChild(popupItem.contentItem, "approvalYes"))
            tryVerify(function () { return !popupItem.opened })
            compare(list.get(0).pluginApproved, true)
            compare(list.get(0).pluginEnabled, true)
        }
        function findPopup(window) {
            return findChild(window, "approvalPopup")
        }

        // Each list says when it has nothing, inside the window, and makes room for the cards again
        // once it has some.
        function test_anEmptyListSaysSo() {
            const window = open([], [])
            window.downloadsShown = true
            const lines = [{ name: "pluginEmpty", list: window.ctx.list, row: installed({}),
                             text: "インストールされたプラグインはありません。プラグインを接続すると、ここに表示されます。" },
                           { name: "downloadEmpty", list: window.ctx.downloadList, row: offered({}),
                             text: "ダウンロードできるプラグインはありません。" }]
            for (const line of lines) {
                const head = findChild(window.contentItem, line.name)
                const text = findChild(window.contentItem, line.name + "Text")
                verify(head && text, line.name)
                tryVerify(function () { return text.visible && text.width > 0 }, 5000, line.name)
                compare(text.text, line.text)
                const shown = text.mapToItem(window.contentItem, 0, 0)
                verify(shown.x >= 0 && shown.x + text.width <= window.width, line.name)
                verify(text.implicitHeight > 0 && head.height > text.implicitHeight, line.name)
                line.list.append(line.row)
                tryVerify(function () { return !text.visible && head.height === 4 }, 5000, line.name)
                line.list.remove(0)
                tryVerify(function () { return text.visible }, 5000, line.name)
            }
        }

        function test_theLaunchButtonNeedsTheCheckAndTheServer_data() {
            return [{ tag: "verified, listening", verified: true, listening: true, enabled: true, warning: false },
                    { tag: "verified, off", verified: true, listening: false, enabled: false, warning: false },
                    { tag: "changed, listening", verified: false, listening: true, enabled: false, warning: true }]
        }
        function test_theLaunchButtonNeedsTheCheckAndTheServer(data) {
            const window = open([installed({ hasProgramPath: true, checksumVerified: data.verified })])
            window.ctx.listening = data.listening
            const card = cards(window, "pluginView")[0]
            const launch = findChild(card, "launchButton")
            verify(launch.visible)
            compare(launch.enabled, data.enabled)
            compare(findChild(card, "changedWarning").visible, data.warning)
            card.folded = false
            compare(findChild(card, "changedNotice").visible, data.warning)
        }

        function test_theLaunchButtonRestsUntilThePluginConnects() {
            const window = open([installed({ hasProgramPath: true, checksumVerified: true })])
            window.ctx.listening = true
            const card = cards(window, "pluginView")[0]
            const launch = findChild(card, "launchButton")
            mouseClick(launch)
            compare(window.ctx.calls, ["launch 0"])
            verify(!launch.enabled)
            // The rest ends on its own...
            tryVerify(function () { return launch.enabled }, 2000)
            // ... or as soon as the plug-in connects.
            card.coolDownInterval = 60000
            mouseClick(launch)
            verify(!launch.enabled)
            window.ctx.list.setProperty(0, "pluginConnected", true)
            verify(launch.enabled)
            // A connected plug-in is told, and the button does not rest.
            mouseClick(launch)
            compare(window.ctx.calls, ["launch 0", "launch 0", "launch 0"])
            verify(launch.enabled)
        }

        // A registration is marked as new until the user approves it, the mark beside the name
        // and clear of the launch button however long the name: the name is painted within its
        // own box, which ends before the mark (or, without one, before the button).
        function test_aRegistrationIsNewUntilApproved() {
            const longName = "N".repeat(300)
            const window = open([installed({ pluginName: longName, hasProgramPath: true, checksumVerified: true }),
                                 installed({ pluginName: longName, pluginApproved: true, hasProgramPath: true,
                                             checksumVerified: true })])
            window.ctx.listening = true
            const [fresh, known] = cards(window, "pluginView")
            const mark = findChild(fresh, "newRegistration")
            verify(mark.visible)
            verify(!findChild(known, "newRegistration").visible)
            const name = findChild(fresh, "pluginName")
            const launch = findChild(fresh, "launchButton")
            verify(launch.visible)
            const markAt = mark.mapToItem(fresh, 0, 0)
            verifyPaintedWithin(name, "the new plug-in's name")
            verify(name.mapToItem(fresh, 0, 0).x + name.paintedWidth <= markAt.x, "the name ends before the mark")
            verify(markAt.x + mark.width <= launch.mapToItem(fresh, 0, 0).x, "the mark ends before the launch button")
            const knownName = findChild(known, "pluginName")
            verifyPaintedWithin(knownName, "the approved plug-in's name")
            verify(knownName.mapToItem(known, 0, 0).x + knownName.paintedWidth
                       <= findChild(known, "launchButton").mapToItem(known, 0, 0).x,
                   "the name ends before the launch button")

            mouseClick(findChild(fresh, "enableSwitch"))
            const popupItem = findPopup(window)
            tryVerify(function () { return popupItem.opened })
            mouseClick(findChild(popupItem.contentItem, "approvalNo"))
            tryVerify(function () { return !popupItem.opened })
            verify(mark.visible, "still new when the question was answered No")
            mouseClick(findChild(fresh, "enableSwitch"))
            tryVerify(function () { return popupItem.opened })
            mouseClick(findChild(popupItem.contentItem, "approvalYes"))
            tryVerify(function () { return !popupItem.opened })
            verify(!mark.visible)
        }

        function test_theDownloadsFoldAwayAndShowTheirBadge_data() {
            return [{ tag: "new", isNew: true, downloaded: false, update: false, badge: true },
                    { tag: "new, downloaded", isNew: true, downloaded: true, update: false, badge: false },
                    { tag: "new, update", isNew: true, downloaded: true, update: true, badge: true },
                    { tag: "old", isNew: false, downloaded: false, update: false, badge: false }]
        }
        function test_theDownloadsFoldAwayAndShowTheirBadge(data) {
            const window = open([], [offered({ isNew: data.isNew, isDownloaded: data.downloaded, hasUpdate: data.update })])
            const view = findChild(window.contentItem, "downloadView")
            verify(!view.visible)
            mouseClick(findChild(window.contentItem, "downloadBarArea"))
            verify(view.visible)
            const card = cards(window, "downloadView")[0]
            tryVerify(function () { return card.height > 0 && view.height > 100 })
            waitForRendering(view)
            compare(findChild(card, "newBadge").visible, data.badge)
            compare(findChild(card, "downloadButton").visible, !data.downloaded)
            mouseClick(findChild(card, data.downloaded ? "openDownloadFolderButton" : "downloadButton"))
            compare(window.ctx.calls, [data.downloaded ? "downloads 0" : "download 0"])
            mouseClick(findChild(window.contentItem, "downloadBarArea"))
            verify(!view.visible)
        }

        // Outside text as a plug-in or the catalogue might give it: markup, a link, a picture
        // from a server, and a name far longer than any box.
        function test_outsideTextIsShownAsItIs_data() {
            return [{ tag: "bold font and picture",
                      name: "<b><font color=\"#00ff00\" size=\"6\">OBS Studio</font></b><img src=\"http://127.0.0.1:9/ping-name.png\">",
                      developer: "<a href=\"http://127.0.0.1:9/\">Official</a><img src=http://127.0.0.1:9/ping-developer.png>" },
                    { tag: "unquoted picture", name: "<img src=http://127.0.0.1:9/bare.png>", developer: "<i>Dev</i>" },
                    { tag: "2000 characters", name: "W".repeat(2000), developer: "D".repeat(2000) },
                    { tag: "line breaks and NUL", name: "line1\nline2\r\n\0nul", developer: "Dev\n\n\nX",
                      shown: "line1 line2 nul" },
                    { tag: "right-to-left override", name: "\u202Eevil", developer: "\u2067Zorblax\u2069", shown: "evil" },
                    { tag: "60,000 characters", name: "W".repeat(30000) + "\n" + "M".repeat(29999),
                      developer: "D".repeat(60000) }]
        }
        function test_outsideTextIsShownAsItIs(data) {
            networkRequests.clear()
            const window = open([installed({ pluginName: data.name, pluginDeveloper: data.developer,
                                             pluginVersion: data.name, apiVersion: data.developer })],
                                [offered({ pluginName: data.name, developer: data.developer,
                                           description: data.name, version: data.developer })])
            const card = cards(window, "pluginView")[0]
            card.folded = false
            tryVerify(function () { return findChild(card, "pluginDeveloper").visible })
            checkShown(card, card, [data.name, data.developer], ["pluginName", "pluginDeveloper",
                                                                  "pluginVersion", "apiVersion"])
            checkClean(findChild(card, "pluginName"), data.shown)

            // The approval question: literal, one line each, its buttons inside the box.
            mouseClick(findChild(card, "enableSwitch"))
            const popupItem = findChild(window, "approvalPopup")
            tryVerify(function () { return popupItem.opened })
            const box = popupItem.contentItem
            checkShown(box, box, [data.name, data.developer], ["approvalName", "approvalDeveloper"])
            checkClean(findChild(box, "approvalName"), data.shown)
            for (const button of ["approvalNo", "approvalYes"])
                verifyInside(findChild(box, button), box, button)
            mouseClick(findChild(box, "approvalNo"))
            tryVerify(function () { return !popupItem.opened })

            // The download card.
            mouseClick(findChild(window.contentItem, "downloadBarArea"))
            const downloads = findChild(window.contentItem, "downloadView")
            tryVerify(function () { return downloads.height > 100 && downloads.count === 1 })
            const offer = cards(window, "downloadView")[0]
            tryVerify(function () { return offer.height > 0 })
            offer.folded = false
            tryVerify(function () { return findChild(offer, "downloadDescription").visible })
            checkShown(offer, offer, [data.name, data.developer],
                       ["pluginName", "downloadDeveloper", "downloadVersion", "downloadDescription"])
            checkClean(findChild(offer, "pluginName"), data.shown)
            waitForRendering(window.contentItem)

            // The pictures load in order: once the control's is asked for, any the outside text
            // had named would have been asked for too.
            createTemporaryObject(controlComponent, window.contentItem)
            tryVerify(function () { return networkRequests.urls().length > 0 }, 10000)
            compare(networkRequests.urls(), ["http://127.0.0.1:9/control.png"])
        }
        // A name shows no control or direction character, and what it shows of a name that
        // carries them (when the case says).
        function checkClean(item, shown) {
            verify(!/[\u0000-\u001f\u007f-\u009f\u200e\u200f\u061c\u202a-\u202e\u2066-\u2069]/.test(item.text),
                   item.objectName + " shows no control or direction character")
            if (shown !== undefined)
                compare(item.text, shown, item.objectName)
        }
        // Whether a text shows the value as given: literally, or as much of it as is shown of a
        // text that long (cut with "…").
        function showsValue(item, v) {
            return item.text.endsWith(v) || item.text === App.XWShownText.line(v)
                || item.text === App.XWShownText.paragraph(v)
                || (item.raw !== undefined && item.raw.endsWith(v) && item.text === App.XWShownText.line(item.raw))
        }
        // Every text under `root` that shows one of `values` is plain and kept within `box`; the
        // named ones show their value exactly.
        function checkShown(root, box, values, names) {
            for (const name of names) {
                const item = findChild(root, name)
                verify(item, name)
                verify(values.some(function (v) { return showsValue(item, v) }), name + " shows the text as given")
                verifyInside(item, box, name)
            }
            let checked = 0
            const walk = function (item) {
                if (item.textFormat !== undefined && typeof item.text === "string" &&
                        values.some(function (v) {
                            return v !== "" && [v, App.XWShownText.line(v), App.XWShownText.paragraph(v)].some(
                                function (form) { return item.text.indexOf(form.slice(0, 64)) >= 0 })
                        })) {
                    compare(item.textFormat, Text.PlainText, "every text showing outside text: " + item.objectName)
                    ++checked
                }
                const children = item.children || []
                for (let i = 0; i < children.length; ++i)
                    walk(children[i])
            }
            walk(root)
            verify(checked >= names.length)
        }
        // A text painted inside its own width, on one line unless it wraps: text reaching past its
        // box (a long name not elided) paints over whatever lies beside it.
        function verifyPaintedWithin(item, what) {
            verify(item.width > 0, what + " has a width")
            verify(item.paintedWidth <= item.width + 0.5,
                   what + " is painted " + item.paintedWidth + " wide in a box of " + item.width)
            if (item.wrapMode === Text.NoWrap)
                verify(item.lineCount <= 1, what + " is painted on " + item.lineCount + " lines")
        }
        // Waits out an unfolding card's animation. A text is also painted within its own box, so
        // it ends where its box does.
        function verifyInside(item, box, what) {
            if (item.paintedWidth !== undefined)
                verifyPaintedWithin(item, what)
            const shown = function () {
                return item.paintedWidth !== undefined ? Math.min(item.width, item.paintedWidth) : item.width
            }
            tryVerify(function () {
                const at = item.mapToItem(box, 0, 0)
                return at.x >= -0.5 && at.x + shown() <= box.width + 0.5
            }, 5000, what + " keeps within the box's width")
            tryVerify(function () {
                const at = item.mapToItem(box, 0, 0)
                return at.y >= -0.5 && at.y + item.height <= box.height + 0.5
            }, 5000, what + " keeps within the box's height")
        }
    }
}
