import QtQuick
import XWContext as App
import "../component"

// The phone connection window: the Wi-Fi and USB links of the phone tracker.
Window {
    id: root

    property var mobile: App.VizaGui.mobile
    readonly property alias panel: panel

    width: 406
    height: 450
    minimumWidth: 406
    minimumHeight: 450
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags
    title: qsTr("モバイル接続")

    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    MobileSettings {
        id: panel
        anchors.fill: parent
        mobile: root.mobile
    }
}
