import QtQuick
import "../component"

// The background window of a main window: the opener sets the state and the values it opens
// with and applies what `selected` reports.
Window {
    id: root

    property alias state: background.state
    property alias selectedPath: background.selectedPath
    property alias selectedColor: background.selectedColor
    property alias selectedUnderlayType: background.selectedUnderlayType
    property alias lastSource: background.lastSource
    property alias lastState: background.lastState
    property alias fileExists: background.fileExists
    readonly property alias background: background

    signal selected()

    title: qsTr("背景設定")
    minimumWidth: 481
    minimumHeight: 415
    width: 481
    height: 635
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    function select(selectedPath) { background.select(selectedPath) }
    function cleanRemoveVideoList() { background.cleanRemoveVideoList() }

    // A click beside the controls takes the focus from a text field.
    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }
    Background {
        id: background
        anchors.fill: parent
        onSelected: root.selected()
        onClose: root.close()
    }

    XWWindowLogger {
        target: root
    }
}
