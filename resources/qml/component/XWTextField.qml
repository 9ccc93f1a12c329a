import QtQuick
import QtQuick.Controls.Basic
// Qualified: the module also names the component folder's singletons as plain types.
import XWContext as App

// A text field that holds back the global shortcuts while the user types in it. A value set
// from outside (externalText) shows while the field is not being edited and never overwrites
// what the user is typing.
TextField {
    id: root

    property var externalText: undefined
    property bool usePreEditPlaceholder: false
    property real radius: 8
    // True while the user can type here: the window is shown and the field has the keyboard.
    readonly property bool active: Window.window !== null && Window.window.visibility !== Window.Hidden
                                   && activeFocus && !readOnly
    readonly property bool editing: activeFocus || readOnly

    placeholderText: "Text Field"
    placeholderTextColor: XWStyle.noteTextColor
    color: XWStyle.mainTextColor
    selectionColor: XWStyle.reversedTextColor
    selectedTextColor: XWStyle.mainTextColor
    font.pixelSize: XWStyle.fontMedium
    selectByMouse: true

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 36
        radius: root.radius
        color: root.enabled ? XWStyle.backgroundColor : XWStyle.disabledInputColor
        border.width: 1
        border.color: !root.enabled ? XWStyle.disabledInputColor
                    : root.readOnly ? XWStyle.cardFrameColor
                    : root.activeFocus ? XWStyle.lightThemeColor
                    : root.hovered ? XWStyle.hoveredColor
                    : XWStyle.cardFrameColor
    }

    Binding on text {
        when: !root.editing && root.externalText !== undefined
        value: root.externalText
        restoreMode: Binding.RestoreNone
    }

    // A field the user empties still shows the value it had as a hint.
    Binding on placeholderText {
        when: root.usePreEditPlaceholder && !root.editing
        value: root.text
        restoreMode: Binding.RestoreNone
    }

    // The start of the text stays in view while the field is not edited.
    onTextChanged: if (!activeFocus) cursorPosition = 0
    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0

    onActiveChanged: {
        if (active) {
            App.VizaGui.input.setActiveTextField(root)
        } else {
            App.VizaGui.input.unsetActiveTextField(root)
            // Coming back from another window must not silently hold the shortcuts again.
            root.focus = false
        }
    }

    Component.onDestruction: if (active) App.VizaGui.input.unsetActiveTextField(root)

    Keys.onReturnPressed: (event) => { event.accepted = false; root.focus = false }
    Keys.onEnterPressed: (event) => { event.accepted = false; root.focus = false }
}
