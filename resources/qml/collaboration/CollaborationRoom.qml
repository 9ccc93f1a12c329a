import QtQuick
import XWContext as App

// The room window's behaviour: the masked room id and its copy, the locks, the tracking
// source, and the users' model buttons passed on to the context.
CollaborationRoomForm {
    id: root

    property var collabCtx: null

    signal leaveRequested()
    signal helpRequested()

    shareableRoomId: {
        const ctx = root.collabCtx
        if (!ctx || !ctx.roomId)
            return ""
        return ctx.region === "jp" ? ctx.roomId : ctx.roomId + "-" + ctx.region
    }
    localName: collabCtx ? collabCtx.localName : ""
    localToolTip: "no:" + (collabCtx ? collabCtx.localNo : -1) + "\n" + "model:"
                  + App.XWShownText.line(collabCtx ? collabCtx.shareModelName : "")
    sourceButtonVisible: !!collabCtx && collabCtx.sourceIndex >= 0
    sourceIsMobile: {
        const ctx = root.collabCtx
        if (!ctx || ctx.sourceIndex < 0 || !ctx.sourceList)
            return false
        return !!ctx.sourceList.get(ctx.sourceIndex).isMobile
    }
    userModel: collabCtx ? collabCtx.userList : null
    sourceModel: collabCtx ? collabCtx.sourceList : null
    sourceIndex: collabCtx ? collabCtx.sourceIndex : -1

    userRepeater.delegate: CollaborationUserDelegate {
        width: parent ? parent.width : 0
        onDisplayModelButtonClicked: (no, visible, newWindow) => {
            if (root.collabCtx)
                root.collabCtx.displayCollaborationModel(no, visible, newWindow)
        }
    }

    eyeButton.onClicked: roomIdMasked = !roomIdMasked
    helpButton.onClicked: root.helpRequested()
    leaveButton.onClicked: root.leaveRequested()
    copyButton.onClicked: root.copyRoomId()
    allLockButton.onClicked: root.setAllLocks(!roomTransformLock)
    sourceButton.onClicked: sourceMenu.open()
    cameraList.onSelected: (index) => {
        if (root.collabCtx)
            root.collabCtx.sourceIndex = index
        sourceMenu.close()
    }

    // Each showing of the window starts masked and with the lock of all users off.
    function prepare() {
        roomIdMasked = true
        roomTransformLock = false
    }

    function setAllLocks(locked) {
        roomTransformLock = locked
        for (let i = 0; i < userRepeater.count; ++i) {
            const row = userRepeater.itemAt(i)
            if (row)
                row.writeLock(locked)
        }
    }

    // A masked field copies nothing: it is unmasked for the copy and masked again.
    function copyRoomId() {
        const masked = roomIdMasked
        roomIdMasked = false
        roomIdField.selectAll()
        roomIdField.copy()
        roomIdField.deselect()
        roomIdMasked = masked
        copiedAnimation.restart()
    }

    function userModelWindowClosed(no) {
        for (let i = 0; i < userRepeater.count; ++i) {
            const row = userRepeater.itemAt(i)
            if (row && row.userNo === no)
                row.modelDisplayVisible = true
        }
    }

    SequentialAnimation {
        id: copiedAnimation
        NumberAnimation { target: root.copiedText; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.InOutCubic }
        NumberAnimation { target: root.copiedText; property: "opacity"; to: 0; duration: 1200; easing.type: Easing.InOutQuint }
    }

}
