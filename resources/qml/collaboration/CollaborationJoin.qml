import QtQuick
import "../component"

// The join window's behaviour: the input checks of the join button, the start, and the
// start's outcome, a room window or an error dialog.
CollaborationJoinForm {
    id: root

    property var collabCtx: null
    property var mainWindow: null
    // The window this content fills, which closes when an attempt ends.
    property var window: null
    property var collaborationRoomWindow: null
    property var helpWindow: null
    readonly property alias connections: connections
    readonly property alias errorDialog: errorDialog

    signal closeRequested()
    // The room window became the main window's collaboration window.
    signal roomWindowOpened(var roomWindow)

    maxUserName: collabCtx ? collabCtx.maxUserName : 16
    aiModelExcluded: collabCtx ? !!collabCtx.aiModelExcluded : false
    sendModelIndex: collabCtx ? collabCtx.sendModelIndex : -1

    createRadio.onClicked: root.createRoom = true
    joinRadio.onClicked: root.createRoom = false
    sendModelRadio.onClicked: root.sendModel = true
    sendTrackingRadio.onClicked: root.sendModel = false
    roomIdEyeButton.onClicked: roomIdEyeButton.checked = !roomIdEyeButton.checked
    helpButton.onClicked: root.showHelp()
    pasteItem.onClicked: {
        pasteMenu.close()
        roomIdField.paste()
    }

    regionComboBox.model: collabCtx ? collabCtx.regionList : []
    regionComboBox.textModel: (collabCtx ? collabCtx.regionList : []).map(code => XWDictionary.regionName[code] || code)
    regionComboBox.currentIndex: collabCtx ? collabCtx.regionList.indexOf(collabCtx.region) : -1
    regionComboBox.onSelect: (index) => { if (root.collabCtx) root.collabCtx.region = root.collabCtx.regionList[index] }

    modelComboBox.model: collabCtx ? collabCtx.sendModelList : []
    modelComboBox.currentIndex: collabCtx ? collabCtx.sendModelIndex : -1
    modelComboBox.onSelect: (index) => { if (root.collabCtx) root.collabCtx.sendModelIndex = index }

    sourceComboBox.model: collabCtx ? collabCtx.sourceList : null
    sourceComboBox.currentIndex: collabCtx ? collabCtx.sourceIndex : -1

    Component.onCompleted: {
        roomIdField.text = collabCtx ? collabCtx.defaultRoomId || "" : ""
        userNameField.text = collabCtx ? collabCtx.userNameSetting || "" : ""
    }

    // Right-click on the room id field offers to paste.
    MouseArea {
        parent: root.roomIdField
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => {
            root.pasteMenu.x = mouse.x
            root.pasteMenu.y = mouse.y
            root.pasteMenu.open()
        }
    }

    // Each opening starts with the names as stored, and the name field ready in create mode.
    function prepare() {
        userNameField.text = collabCtx ? collabCtx.userNameSetting || "" : ""
        roomIdInvalid = false
        userNameMissing = false
        sourceMissing = false
        if (createRoom)
            userNameField.forceActiveFocus()
    }

    function join() {
        const ctx = root.collabCtx
        if (!ctx)
            return
        const text = roomIdField.text.trim()
        const pieces = text.split("-")
        const roomId = createRoom ? "" : pieces[0]
        const region = pieces.length > 1 ? pieces[1] : "jp"
        const name = userNameField.text
        userNameMissing = name.length === 0
        const nameInvalid = userNameMissing || name.length > ctx.maxUserName
        // An id pasted from another program's copy may carry its region after a "-".
        roomIdInvalid = !createRoom && (!/^[0-9A-Za-z]{12}$/.test(roomId) || pieces.length > 2
                                        || ctx.regionList.indexOf(region) < 0)
        sourceMissing = !sendModel && sourceComboBox.currentIndex < 0
        if (roomIdInvalid)
            console.log("Invalid Room ID", roomIdField.text, roomIdField.text.length)
        if (nameInvalid || roomIdInvalid || sourceMissing)
            return
        if (!createRoom)
            ctx.region = region
        if (!ctx.canStart()) {
            console.log("Failed to start!! Invalid state!!")
            ctx.reset()
            showError(qsTr("エラー"), "[C001] " + qsTr("入室に失敗しました。一度切断しますので、再度お試しください。"))
            return
        }
        const shareModelId = sendModel ? ctx.sendModelId : -1
        ctx.sourceIndex = sendModel ? -1 : sourceComboBox.currentIndex
        if (ctx.startCollaboration(roomId, name, ctx.sourceIndex, shareModelId)) {
            busy = true
            console.log("collaboration starting")
        } else {
            console.log("Failed to start collaboration!!")
        }
    }

    function showError(title, text) {
        busy = false
        errorDialog.title = title
        errorDialog.mainText = text
        XWFunctions.putInCenter(errorDialog, root.window)
        errorDialog.show()
        errorDialog.raise()
    }

    function openRoomWindow() {
        if (!collaborationRoomWindow) {
            const component = Qt.createComponent("qrc:/qml/collaboration/CollaborationRoomWindow.qml")
            collaborationRoomWindow = component.status === Component.Ready
                    ? component.createObject(root.mainWindow, { collabCtx: root.collabCtx }) : null
            if (!collaborationRoomWindow) {
                console.warn("Error creating object", component.errorString())
                busy = false
                return
            }
            if (root.mainWindow && typeof root.mainWindow.close === "function")
                collaborationRoomWindow.closeMainWindow.connect(root.mainWindow.close)
        }
        root.roomWindowOpened(collaborationRoomWindow)
        XWFunctions.putInCenter(collaborationRoomWindow, root.mainWindow || root.window)
        collaborationRoomWindow.show()
        collaborationRoomWindow.raise()
        busy = false
        root.closeRequested()
    }

    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            helpWindow = component.status === Component.Ready
                    ? component.createObject(root.mainWindow, { type: "collaboration", headerText: qsTr("コラボ機能") }) : null
            if (!helpWindow) {
                console.warn("Error creating object", component.errorString())
                return
            }
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow, root.window)
        helpWindow.show()
        helpWindow.raise()
    }

    Connections {
        target: root.joinButton
        function onClicked() { root.join() }
    }
    Connections {
        target: root.cancelButton
        function onClicked() { root.closeRequested() }
    }

    Connections {
        id: connections
        target: root.collabCtx
        enabled: false
        ignoreUnknownSignals: true
        function onStarted() { root.openRoomWindow() }
        function onStartFailed() { root.showError(qsTr("エラー"), "[C000] " + qsTr("入室に失敗しました。ID等確認の上、再度お試しください。")) }
        function onStartFailedToJoin() { root.showError(qsTr("エラー"), "[C100] " + qsTr("入室に失敗しました。一度切断しますので、再度お試しください。")) }
        function onStartFailedToCreate() { root.showError(qsTr("エラー"), "[C101] " + qsTr("入室に失敗しました。一度切断しますので、再度お試しください。")) }
        function onStartFailedToRoom() { root.showError(qsTr("エラー"), "[C102] " + qsTr("入室に失敗しました。一度切断しますので、再度お試しください。")) }
        function onStartFailedToRoomIdNotExists() { root.showError(qsTr("エラー"), "[C103] " + qsTr("ルームIDが存在しません。")) }
        function onStartFailedToRoomIdExists() { root.showError(qsTr("エラー"), "[C104] " + qsTr("入室に失敗しました。再度お試しください。")) }
        function onStartFailedToNoServer() { root.showError(qsTr("接続エラー"), "[C200] " + qsTr("接続に失敗しました。ネットワーク接続を確認して再度お試しください。")) }
        function onStartFailedToMaxServerUser() { root.showError(qsTr("エラー"), "[C201] " + qsTr("入室に失敗しました。部屋の人数が上限を超えています。")) }
        function onStartFailedToMaxRoomUser() { root.showError(qsTr("エラー"), qsTr("入室に失敗しました。部屋の人数が上限を超えています。")) }
    }

    XWDialog {
        id: errorDialog
        objectName: "collaborationErrorDialog"
        width: 460
        height: totalHeight
        error: true
        cancelVisible: false
        rejectVisible: false
        acceptText: "OK"
        mainTextFormat: Text.PlainText
        onAccepted: root.closeRequested()
    }
}
