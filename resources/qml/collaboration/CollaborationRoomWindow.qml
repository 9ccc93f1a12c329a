import QtQuick
import XWContext as App
import "../component"

// The window shown while the user is in a room. It closes only after the user confirms the
// leave (or when the room was lost), and closing it leaves the room.
Window {
    id: root

    property var collabCtx: null
    property bool closeEnable: false
    property var helpWindow: null
    property var account: App.VizaGui.account || null
    readonly property alias content: content
    readonly property alias leaveDialog: leaveDialog

    signal closeMainWindow()

    title: qsTr("コラボルーム")
    flags: XWStyle.windowFlags
    width: 406
    height: 384
    minimumWidth: 370
    minimumHeight: 300
    color: XWStyle.backgroundColor

    // The main window asks before it closes: leaving then closes it too.
    function mainWindowClosing() {
        leaveDialog.fromMainWindow = true
        showLeaveDialog()
    }

    function showLeaveDialog() {
        XWFunctions.putInCenter(leaveDialog, root)
        leaveDialog.show()
        leaveDialog.raise()
    }

    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            helpWindow = component.status === Component.Ready
                    ? component.createObject(root, { type: "collaboration", headerText: qsTr("コラボ機能") }) : null
            if (!helpWindow) {
                console.warn("Error creating object", component.errorString())
                return
            }
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow, root)
        helpWindow.show()
        helpWindow.raise()
    }

    onVisibleChanged: {
        if (!visible)
            return
        content.prepare()
        closeEnable = false
        if (collabCtx)
            collabCtx.roomUiShowing = true
    }
    onActiveChanged: if (active && helpWindow && helpWindow.visible) helpWindow.raise()

    onClosing: (close) => {
        if (!closeEnable) {
            close.accepted = false
            showLeaveDialog()
            return
        }
        if (collabCtx) {
            collabCtx.finishCollaboration()
            collabCtx.roomUiShowing = false
        }
        if (helpWindow) {
            helpWindow.close()
            helpWindow.destroy()
            helpWindow = null
        }
    }

    CollaborationRoom {
        id: content
        anchors.fill: parent
        enabled: !!root.collabCtx && root.collabCtx.collaborating
        collabCtx: root.collabCtx
        onLeaveRequested: root.showLeaveDialog()
        onHelpRequested: root.showHelp()
    }

    Connections {
        target: root.collabCtx
        ignoreUnknownSignals: true
        function onDisconnectedUnexpectedly() {
            root.closeEnable = true
            root.close()
        }
        function onMainWindowClosed(no) { content.userModelWindowClosed(no) }
    }

    XWDialog {
        id: leaveDialog
        objectName: "leaveDialog"

        // Set when the main window's closing opened the dialog: leaving closes it as well.
        property bool fromMainWindow: false
        property bool leaving: false

        width: 460
        height: totalHeight
        title: qsTr("退出確認")
        mainText: qsTr("コラボルームから退出しますか？\nルーム内に参加者がいる場合は、\n再入室できます。")
        mainTextFormat: Text.PlainText
        acceptText: qsTr("退出")
        rejectVisible: false
        cancelVisible: false
        onAccepted: {
            const closeMain = fromMainWindow
            fromMainWindow = false
            leaving = true
            root.closeEnable = true
            root.close()
            if (closeMain)
                root.closeMainWindow()
        }
        // A dialog that was never up (its window's own showing reports it hidden) closed nothing.
        property bool shown: false

        onVisibleChanged: {
            if (visible) {
                shown = true
                return
            }
            if (!shown)
                return
            shown = false
            if (!leaving) {
                // The dialog can come up while the user signs out; keeping the room keeps the
                // account signed in, and a later leave from this window keeps the main window.
                if (root.account && typeof root.account.cancelLogout === "function")
                    root.account.cancelLogout()
                fromMainWindow = false
            }
            leaving = false
        }
    }

    XWWindowLogger {
        target: root
    }
}
