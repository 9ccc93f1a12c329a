import QtQuick
import "../component"

// The account window: the signed-in account, its update and the log-out.
Window {
    id: root

    flags: Qt.Dialog
    title: qsTr("orvena アカウント")
    width: 395
    minimumWidth: 395
    height: 360
    minimumHeight: 360
    color: XWStyle.backgroundColor

    XWWindowLogger {
        target: root
    }

    AccountManagement {
        anchors.fill: parent
        onCloseRequested: root.close()
    }
}
