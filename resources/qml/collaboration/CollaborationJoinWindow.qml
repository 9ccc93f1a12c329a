import QtQuick
import XWContext as App
import "../component"

// The window in which the user creates or joins a room. It is made once per main window and
// hidden when closed; each opening belongs to a fresh session.
Window {
    id: root

    property alias createRoom: content.createRoom
    property alias busy: content.busy
    property var mainWindow: null
    property var collabCtx: App.VizaGui.collaboration || null
    readonly property alias content: content

    // The main window keeps the room window as its collaboration window from now on.
    signal roomWindowOpened(var roomWindow)

    title: qsTr("ルームに入る")
    flags: XWStyle.windowFlags
    width: 406
    minimumWidth: 370
    minimumHeight: 476
    height: Math.max(minimumHeight, content.implicitHeight)
    color: XWStyle.backgroundColor

    // Opening the window again listens to the context again.
    function startSession() {
        content.connections.enabled = true
    }

    onVisibleChanged: {
        if (visible) {
            content.connections.enabled = true
            if (collabCtx) {
                const scene = mainWindow && mainWindow.mainCtx ? mainWindow.mainCtx.id() : -1
                collabCtx.setTargetSceneId(scene)
                collabCtx.joinUiShowing = true
            }
            content.prepare()
            return
        }
        // The join window of another main window must not open a room window for this attempt.
        content.connections.enabled = false
        if (collabCtx)
            collabCtx.joinUiShowing = false
        const roomShown = !!content.collaborationRoomWindow && content.collaborationRoomWindow.visible
        if (content.helpWindow && !roomShown) {
            content.helpWindow.close()
            content.helpWindow.destroy()
            content.helpWindow = null
        }
    }
    onActiveChanged: if (active && content.helpWindow && content.helpWindow.visible) content.helpWindow.raise()

    CollaborationJoin {
        id: content
        anchors.fill: parent
        collabCtx: root.collabCtx
        mainWindow: root.mainWindow
        window: root
        onCloseRequested: root.close()
        onRoomWindowOpened: (roomWindow) => root.roomWindowOpened(roomWindow)
    }

    XWWindowLogger {
        target: root
    }
}
