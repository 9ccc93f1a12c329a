import QtQuick
import QtQuick.Controls.Basic
import "../component"
import XWContext as App

// The composer's text: grows with its content from 28 to 96 pixels and scrolls beyond. Return
// or Enter (also with Shift) sends instead of breaking the line, unless an input method is
// composing.
Flickable {
    id: root

    property alias text: area.text
    property alias placeholderText: area.placeholderText
    readonly property bool editing: area.activeFocus
    readonly property alias textArea: area
    readonly property bool active: Window.window !== null && Window.window.visible && area.activeFocus && enabled

    signal accepted()

    function forceInputFocus() { area.forceActiveFocus() }

    implicitHeight: Math.max(28, Math.min(96, area.implicitHeight))
    contentWidth: width
    contentHeight: area.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: area.implicitHeight > 96 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    onActiveChanged: {
        if (active) {
            App.VizaGui.input.setActiveTextField(area)
        } else {
            App.VizaGui.input.unsetActiveTextField(area)
            area.focus = false
        }
    }
    Component.onDestruction: if (active) App.VizaGui.input.unsetActiveTextField(area)

    TextArea.flickable: TextArea {
        id: area
        objectName: "chatInputArea"
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        color: XWStyle.mainTextColor
        placeholderTextColor: XWStyle.inputTextColor
        font.pixelSize: XWStyle.fontBig
        background: null
        padding: 4
        Keys.onPressed: (event) => {
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && area.preeditText === "") {
                event.accepted = true
                root.accepted()
            }
        }
    }
}
