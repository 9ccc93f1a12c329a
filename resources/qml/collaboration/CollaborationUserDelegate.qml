import QtQuick
import "../component"

// One other user of the room, from a row of the user list: the lock writes the row's
// transform lock, the buttons ask for the user's model in this window or a new one.
CollaborationUserDelegateForm {
    id: root

    required property int no
    required property string name
    required property bool shareModel
    required property bool busy
    required property real progress
    required property bool modelVisible
    required property bool transformLock
    required property var model

    signal displayModelButtonClicked(int no, bool visible, bool newWindow)

    objectName: "userRow" + no
    userNo: no
    userName: name
    loading: busy
    share: shareModel
    lockOn: transformLock
    progressValue: progress

    function writeLock(locked) {
        if (root.model)
            root.model.transformLock = locked
    }

    lockButton.onClicked: root.writeLock(!root.transformLock)
    sameWindowButton.onClicked: root.displayModelButtonClicked(root.userNo, true, false)
    newWindowButton.onClicked: root.displayModelButtonClicked(root.userNo, true, true)
}
