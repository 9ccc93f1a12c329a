import QtQuick
import QtQuick.Window
import QtTest
import "qrc:/qml/component"
import "qrc:/qml/collaboration"
import "qrc:/qml/camera"

// The join and room windows, a user's row and the source list over a stand-in context that
// records what the screens ask of it.
Item {
    id: scene
    width: 600
    height: 640

    Component {
        id: ctxComponent
        QtObject {
            property var regionList: ["eu", "us", "jp", "kr"]
            property string region: "jp"
            property int maxUserName: 16
            property string userNameSetting: "Nori"
            property string defaultRoomId: ""
            property var sendModelList: ["Nori"]
            property int sendModelIndex: 0
            property int sendModelId: 10001
            property bool aiModelExcluded: false
            property int sourceIndex: -1
            property var sourceList: null
            property bool joinUiShowing: false
            property bool roomUiShowing: false
            property bool collaborating: true
            property string roomId: "AbCdEfGh1234"
            property string localName: "Nori"
            property int localNo: 1
            property string shareModelName: "Nori.model3.json"
            property var userList: null
            property bool startable: true
            property bool startAnswer: true
            property var calls: []
            property var displayed: []
            property int resets: 0
            property int finishes: 0
            property int targetScene: -2
            signal started(int session)
            signal startFailed(int session)
            signal startFailedToNoServer(int session)
            signal startFailedToMaxRoomUser(int session)
            signal startFailedToJoin(int session)
            signal startFailedToCreate(int session)
            signal startFailedToRoom(int session)
            signal startFailedToMaxServerUser(int session)
            signal startFailedToRoomIdExists(int session)
            signal startFailedToRoomIdNotExists(int session)
            signal disconnectedUnexpectedly(int session)
            signal mainWindowClosed(int no)
            function canStart() { return startable }
            function reset() { resets += 1 }
            function startCollaboration(room, name, source, model) {
                calls = calls.concat([[room, name, source, model]])
                return startAnswer
            }
            function setTargetSceneId(id) { targetScene = id }
            function finishCollaboration() { finishes += 1 }
            function displayCollaborationModel(no, visible, newWindow) {
                displayed = displayed.concat([[no, visible, newWindow]])
            }
        }
    }
    Component {
        id: sourcesComponent
        ListModel {
            ListElement { name: "Desk\ncamera"; isMobile: false }
            ListElement { name: "Mobile Kaede's phone"; isMobile: true }
        }
    }
    Component {
        id: emptySourcesComponent
        ListModel {}
    }
    Component {
        id: usersComponent
        ListModel {
            ListElement { no: 4; name: "Aoi"; shareModel: true; busy: false; progress: 0; modelVisible: false; transformLock: false }
            ListElement { no: 6; name: "Ren"; shareModel: false; busy: false; progress: 0; modelVisible: false; transformLock: false }
        }
    }
    Component {
        id: mainWindowComponent
        Window {
            width: 800
            height: 600
            property var mainCtx: QtObject { function id() { return 3 } }
        }
    }
    Component {
        id: joinComponent
        CollaborationJoinWindow {}
    }
    Component {
        id: roomComponent
        CollaborationRoomWindow {}
    }
    Component {
        id: accountComponent
        QtObject {
            property int cancelled: 0
            function cancelLogout() { cancelled += 1 }
        }
    }
    Component {
        id: rowComponent
        CollaborationUserDelegate {}
    }
    Component {
        id: listComponent
        CameraList {
            width: 260
            height: 200
        }
    }

    TestCase {
        name: "CollaborationScreens"
        when: windowShown

        function openJoin(ctx, properties) {
            const main = createTemporaryObject(mainWindowComponent, scene)
            const args = Object.assign({ collabCtx: ctx, mainWindow: main, createRoom: false }, properties || {})
            const window = createTemporaryObject(joinComponent, scene, args)
            window.show()
            // The window hears of its showing a moment after show().
            tryVerify(() => ctx.joinUiShowing)
            return window
        }
        function marker(window, name) {
            return findChild(window.contentItem, name)
        }

        function test_joinButton_data() {
            return [
                { tag: "id with region", create: false, field: "AbCdEfGh1234-us", name: "Nori", track: false, room: "AbCdEfGh1234", region: "us" },
                { tag: "id alone", create: false, field: "AbCdEfGh1234", name: "Nori", track: false, room: "AbCdEfGh1234", region: "jp" },
                { tag: "blanks around", create: false, field: "  AbCdEfGh1234-kr ", name: "Nori", track: false, room: "AbCdEfGh1234", region: "kr" },
                { tag: "11 characters", create: false, field: "AbCdEfGh123", name: "Nori", track: false, marker: "roomIdMarker" },
                { tag: "unknown region", create: false, field: "AbCdEfGh1234-xx", name: "Nori", track: false, marker: "roomIdMarker" },
                { tag: "not the id alphabet", create: false, field: "AbCdEfGh12!4", name: "Nori", track: false, marker: "roomIdMarker" },
                { tag: "two suffixes", create: false, field: "AbCdEfGh1234-us-eu", name: "Nori", track: false, marker: "roomIdMarker" },
                { tag: "create ignores the field", create: true, field: "garbage", name: "Nori", track: false, room: "", region: "jp" },
                { tag: "empty name", create: true, field: "", name: "", track: false, marker: "userNameMarker" },
                { tag: "too long name", create: true, field: "", name: "abcdefghijklmnopq", track: false, marker: "userNameLengthMarker" },
                { tag: "tracking without a source", create: true, field: "", name: "Nori", track: true, marker: "sourceMarker" },
            ]
        }
        function test_joinButton(data) {
            const ctx = createTemporaryObject(ctxComponent, scene)
            ctx.sourceList = createTemporaryObject(emptySourcesComponent, scene)
            const window = openJoin(ctx, { createRoom: data.create })
            compare(ctx.targetScene, 3, "the main window's scene is the target")
            verify(ctx.joinUiShowing)
            const content = window.content
            content.roomIdField.text = data.field
            content.userNameField.text = data.name
            if (data.track)
                content.sendTrackingRadio.clicked()
            content.joinButton.clicked()
            if (data.marker) {
                compare(ctx.calls.length, 0)
                compare(ctx.region, "jp")
                verify(marker(window, data.marker).visible, data.marker)
                for (const other of ["roomIdMarker", "userNameMarker", "sourceMarker"]) {
                    if (other !== data.marker)
                        verify(!marker(window, other).visible, other)
                }
                verify(!window.busy)
                return
            }
            compare(ctx.calls, [[data.room, data.name, -1, 10001]])
            compare(ctx.region, data.region)
            compare(ctx.sourceIndex, -1)
            verify(window.busy)
            verify(content.busyOverlay.visible)
        }

        function test_trackingSendsTheChosenSource() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            ctx.sourceList = createTemporaryObject(sourcesComponent, scene)
            ctx.sourceIndex = 1
            const window = openJoin(ctx, { createRoom: true })
            window.content.sendTrackingRadio.clicked()
            window.content.joinButton.clicked()
            compare(ctx.calls, [["", "Nori", 1, -1]])
        }

        function test_aClosingSessionIsResetAndReported() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            ctx.startable = false
            const window = openJoin(ctx, { createRoom: true })
            window.content.joinButton.clicked()
            compare(ctx.resets, 1)
            compare(ctx.calls.length, 0)
            const dialog = window.content.errorDialog
            tryVerify(() => dialog.visible)
            verify(dialog.mainText.startsWith("[C001] "))
            // Acknowledging an error closes the join window.
            dialog.accepted()
            tryVerify(() => !ctx.joinUiShowing)
        }

        function test_aRefusedStartChangesNothing() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            ctx.startAnswer = false
            const window = openJoin(ctx, { createRoom: true })
            window.content.joinButton.clicked()
            compare(ctx.calls.length, 1)
            verify(!window.busy)
            verify(window.visible)
        }

        function test_startFailuresShowTheirDialog_data() {
            return [
                { tag: "unknown", signal: "startFailed", code: "[C000] " },
                { tag: "join", signal: "startFailedToJoin", code: "[C100] " },
                { tag: "create", signal: "startFailedToCreate", code: "[C101] " },
                { tag: "room", signal: "startFailedToRoom", code: "[C102] " },
                { tag: "no such room", signal: "startFailedToRoomIdNotExists", code: "[C103] " },
                { tag: "room exists", signal: "startFailedToRoomIdExists", code: "[C104] " },
                { tag: "no server", signal: "startFailedToNoServer", code: "[C200] " },
                { tag: "server full", signal: "startFailedToMaxServerUser", code: "[C201] " },
                { tag: "room full", signal: "startFailedToMaxRoomUser", code: "" },
            ]
        }
        function test_startFailuresShowTheirDialog(data) {
            const ctx = createTemporaryObject(ctxComponent, scene)
            const window = openJoin(ctx, { createRoom: true })
            window.content.joinButton.clicked()
            verify(window.busy)
            ctx[data.signal](1)
            const dialog = window.content.errorDialog
            tryVerify(() => dialog.visible)
            verify(!window.busy)
            if (data.code !== "")
                verify(dialog.mainText.startsWith(data.code), dialog.mainText)
            else
                verify(!dialog.mainText.startsWith("["), dialog.mainText)
            dialog.accepted()
            tryVerify(() => !window.visible)
        }

        function test_aClosedJoinWindowHearsNoResult() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            const window = openJoin(ctx, { createRoom: true })
            window.close()
            tryVerify(() => !ctx.joinUiShowing)
            ctx.startFailed(1)
            wait(50)
            verify(!window.content.errorDialog.visible)
            // Opening it again listens again.
            window.startSession()
            window.show()
            tryVerify(() => ctx.joinUiShowing)
            ctx.startFailed(1)
            tryVerify(() => window.content.errorDialog.visible)
            window.content.errorDialog.close()
        }

        function test_aStartOpensTheRoomWindowOnce() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            const window = openJoin(ctx, { createRoom: true })
            const opened = createTemporaryObject(signalSpyComponent, scene, { target: window, signalName: "roomWindowOpened" })
            window.content.joinButton.clicked()
            ctx.started(1)
            const room = window.content.collaborationRoomWindow
            verify(room)
            tryVerify(() => room.visible)
            tryVerify(() => !window.visible)
            verify(!window.busy)
            compare(opened.count, 1)
            tryVerify(() => ctx.roomUiShowing)
            // The next room of this main window reuses the room window.
            room.closeEnable = true
            room.close()
            tryVerify(() => !ctx.roomUiShowing)
            compare(ctx.finishes, 1)
            window.startSession()
            window.show()
            tryVerify(() => ctx.joinUiShowing)
            window.content.joinButton.clicked()
            ctx.started(2)
            compare(window.content.collaborationRoomWindow, room)
            tryVerify(() => room.visible)
            room.closeEnable = true
            room.close()
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }

        function openRoom(ctx, account) {
            const main = createTemporaryObject(mainWindowComponent, scene)
            const room = createTemporaryObject(roomComponent, main, { collabCtx: ctx, account: account || null })
            room.show()
            tryVerify(() => ctx.roomUiShowing)
            return room
        }

        function test_theRoomIdIsMaskedAndCarriesARegionOutsideJapan_data() {
            return [
                { tag: "jp", region: "jp", text: "AbCdEfGh1234" },
                { tag: "us", region: "us", text: "AbCdEfGh1234-us" },
            ]
        }
        function test_theRoomIdIsMaskedAndCarriesARegionOutsideJapan(data) {
            const ctx = createTemporaryObject(ctxComponent, scene)
            ctx.region = data.region
            const room = openRoom(ctx)
            const field = room.content.roomIdField
            compare(field.text, data.text)
            compare(field.echoMode, TextInput.Password)
            room.content.eyeButton.clicked(null)
            compare(field.echoMode, TextInput.Normal)
            room.content.copyButton.clicked(null)
            compare(field.echoMode, TextInput.Normal, "the copy leaves the mask as it was")
            tryVerify(() => room.content.copiedText.opacity > 0.5)
            tryVerify(() => room.content.copiedText.opacity === 0, 3000)
            room.content.eyeButton.clicked(null)
            room.content.copyButton.clicked(null)
            compare(field.echoMode, TextInput.Password)
            room.closeEnable = true
            room.close()
        }

        function test_theLeaveConfirmation() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            const account = createTemporaryObject(accountComponent, scene)
            const room = openRoom(ctx, account)
            const closeMain = createTemporaryObject(signalSpyComponent, scene, { target: room, signalName: "closeMainWindow" })
            const dialog = room.leaveDialog

            // The frame's close asks first.
            room.close()
            tryVerify(() => dialog.shown)
            verify(room.visible)
            compare(ctx.finishes, 0)

            // The main window's close sets the flag; dismissing the dialog keeps the room and
            // the account, and drops the flag again.
            dialog.close()
            tryCompare(account, "cancelled", 1)
            room.mainWindowClosing()
            tryVerify(() => dialog.shown)
            verify(dialog.fromMainWindow)
            dialog.close()
            tryCompare(account, "cancelled", 2)
            verify(!dialog.fromMainWindow)

            // A later leave through the window's own button leaves the main window open.
            room.content.leaveButton.clicked()
            tryVerify(() => dialog.shown)
            dialog.accepted()
            dialog.close()
            tryVerify(() => !ctx.roomUiShowing)
            compare(ctx.finishes, 1)
            compare(closeMain.count, 0)
            wait(100)
            compare(account.cancelled, 2)

            // Shown again for the next room, the main window's leave closes it too.
            room.show()
            tryVerify(() => ctx.roomUiShowing)
            tryVerify(() => !room.closeEnable)
            room.mainWindowClosing()
            tryVerify(() => dialog.shown)
            dialog.accepted()
            dialog.close()
            tryVerify(() => !ctx.roomUiShowing)
            compare(closeMain.count, 1)
            compare(ctx.finishes, 2)
        }

        function test_aLostRoomClosesTheWindow() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            const room = openRoom(ctx)
            ctx.disconnectedUnexpectedly(1)
            tryVerify(() => !ctx.roomUiShowing)
            verify(!room.leaveDialog.visible)
            compare(ctx.finishes, 1)
        }

        function test_theRoomListsUsersAndWritesTheirLocks() {
            const ctx = createTemporaryObject(ctxComponent, scene)
            ctx.userList = createTemporaryObject(usersComponent, scene)
            ctx.sourceList = createTemporaryObject(sourcesComponent, scene)
            ctx.sourceIndex = 1
            const room = openRoom(ctx)
            const content = room.content
            compare(content.userRepeater.count, 2)
            compare(content.localNameText.text, "Nori")
            verify(content.sourceButton.visible)
            verify(content.sourceIsMobile)

            content.allLockButton.clicked(null)
            verify(content.roomTransformLock)
            compare(ctx.userList.get(0).transformLock, true)
            compare(ctx.userList.get(1).transformLock, true)
            // One row's own lock writes its row only.
            content.userRepeater.itemAt(1).lockButton.clicked(null)
            compare(ctx.userList.get(1).transformLock, false)
            compare(ctx.userList.get(0).transformLock, true)

            // The buttons of a sharing user reach the context.
            content.userRepeater.itemAt(0).newWindowButton.clicked()
            content.userRepeater.itemAt(0).sameWindowButton.clicked()
            compare(ctx.displayed, [[4, true, true], [4, true, false]])

            // Choosing a source in the menu writes it.
            content.cameraList.selected(0)
            compare(ctx.sourceIndex, 0)
            verify(!content.sourceIsMobile)

            // Nothing but the frame works while the room is not joined.
            ctx.collaborating = false
            verify(!content.enabled)
            room.closeEnable = true
            room.close()
        }

        // Names as a participant might send them: line breaks and a NUL, a right-to-left
        // override, and far more than any row shows. Each shows on one line inside its row, in
        // the order it was written, and never reaches the next row.
        function test_outsideNamesStayOnTheirRow_data() {
            return [
                { tag: "line breaks and NUL", name: "line1\nline2\r\n\0nul", shown: "line1 line2 nul" },
                { tag: "right-to-left override", name: "\u202Eevil", shown: "evil" },
                { tag: "60,000 characters", name: "W".repeat(30000) + "\n" + "M".repeat(29999) },
            ]
        }
        function test_outsideNamesStayOnTheirRow(data) {
            const ctx = createTemporaryObject(ctxComponent, scene)
            const users = createTemporaryObject(emptySourcesComponent, scene)
            for (const share of [false, true])
                users.append({ no: share ? 5 : 4, name: data.name, shareModel: share, busy: false, progress: 0,
                               modelVisible: false, transformLock: false })
            users.append({ no: 6, name: "Ren", shareModel: false, busy: false, progress: 0, modelVisible: false,
                           transformLock: false })
            ctx.userList = users
            ctx.localName = data.name
            const room = openRoom(ctx)
            const content = room.content
            compare(content.userRepeater.count, 3)
            const texts = [content.localNameText]
            for (let i = 0; i < 2; ++i)
                texts.push(content.userRepeater.itemAt(i).nameText)
            for (const text of texts) {
                tryVerify(() => text.width > 0)
                const row = text.parent.parent
                compare(text.lineCount, 1, text.objectName + " on one line")
                verify(text.paintedWidth <= text.width + 0.5, text.objectName + " painted within its width")
                const top = text.mapToItem(row, 0, 0).y
                verify(top >= 0 && top + text.paintedHeight <= row.height + 0.5, text.objectName + " within its row")
                verify(!/[\u0000-\u001f\u007f-\u009f\u200e\u200f\u061c\u202a-\u202e\u2066-\u2069]/.test(text.text),
                       text.objectName + " shows no control or direction character")
                if (data.shown !== undefined)
                    compare(text.text, data.shown)
                else
                    verify(text.text.length <= 256 && text.text.endsWith("…"), "a long name is cut")
            }
            // The next row starts below the name above it.
            const first = content.userRepeater.itemAt(1).nameText
            const next = content.userRepeater.itemAt(2)
            verify(first.mapToItem(content, 0, 0).y + first.paintedHeight <= next.mapToItem(content, 0, 0).y + 0.5)
            room.closeEnable = true
            room.close()
        }

        function test_userRow_data() {
            return [
                { tag: "sharing", share: true, busy: false, progress: 0, buttons: true, bar: false },
                { tag: "not sharing", share: false, busy: false, progress: 0, buttons: false, bar: false },
                { tag: "receiving", share: true, busy: true, progress: 0.424, buttons: true, bar: true, percent: "42%" },
                { tag: "received all", share: true, busy: true, progress: 1, buttons: true, bar: true, percent: "100%" },
            ]
        }
        function test_userRow(data) {
            const row = createTemporaryObject(rowComponent, scene, {
                width: 400, no: 4, name: "Aoi", shareModel: data.share, busy: data.busy, progress: data.progress,
                modelVisible: false, transformLock: false, model: null
            })
            compare(row.displayButtons.visible, data.buttons)
            compare(row.busyBar.visible, data.bar)
            compare(row.sameWindowButton.enabled, !data.busy)
            compare(row.newWindowButton.enabled, !data.busy)
            if (data.buttons)
                verify(row.newWindowButton.text !== "", "texts show on a wide row")
            if (data.bar) {
                compare(row.percentText.text, data.percent)
                compare(row.progressBar.value, data.progress)
            }
            compare(row.nameToolTip.text, "no:4")
        }

        function test_cameraList() {
            const sources = createTemporaryObject(sourcesComponent, scene)
            const list = createTemporaryObject(listComponent, scene, { cameraNames: sources })
            const spy = createTemporaryObject(signalSpyComponent, scene, { target: list, signalName: "selected" })
            tryVerify(() => list.count === 2)
            const first = findChild(list, "cameraRow0")
            verify(first)
            compare(first.shownName, "Deskcamera")
            mouseClick(findChild(list, "cameraRow1"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 1)
            compare(list.currentIndex, 1)
            verify(list.currentCamera.isMobile)
        }
    }
}
