import QtQuick
import QtQuick.Controls.Basic
// Qualified: the module also names the component folder's singletons as plain types.
import XWContext as App

// A multi-line field that scrolls inside its frame and, like XWTextField, holds the global
// shortcuts back while the user types in it.
Rectangle {
    id: root

    property alias flickable: flick
    property alias placeholderText: area.placeholderText
    property alias text: area.text
    property alias textColor: area.color
    property alias readOnly: area.readOnly
    property alias textFormat: area.textFormat
    property alias cursorShape: cursorArea.cursorShape
    readonly property bool active: Window.window !== null && Window.window.visibility !== Window.Hidden
                                   && area.activeFocus && !area.readOnly

    signal editingFinished()
    // A link of rich text clicked; the user of the field decides whether to open it.
    signal linkActivated(string link)

    width: 200
    height: 36
    radius: 8
    color: enabled ? XWStyle.backgroundColor : XWStyle.disabledInputColor
    border.width: 1
    border.color: !enabled ? XWStyle.disabledInputColor
                : area.readOnly ? XWStyle.cardFrameColor
                : area.activeFocus ? XWStyle.lightThemeColor
                : cursorArea.containsMouse ? XWStyle.hoveredColor
                : XWStyle.cardFrameColor

    XWFlickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 1
        contentWidth: width
        contentHeight: area.implicitHeight
        ScrollBar.vertical: XWScrollBar { active: flick.scrollingY }

        TextArea.flickable: TextArea {
            id: area
            placeholderText: "Text Area"
            placeholderTextColor: XWStyle.noteTextColor
            color: XWStyle.mainTextColor
            selectionColor: XWStyle.reversedTextColor
            selectedTextColor: XWStyle.mainTextColor
            font.pixelSize: XWStyle.fontMedium
            wrapMode: TextArea.Wrap
            selectByMouse: true
            background: null
            onEditingFinished: root.editingFinished()
            onLinkActivated: (link) => root.linkActivated(link)
        }
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor
    }

    onActiveChanged: {
        if (active) {
            App.VizaGui.input.setActiveTextField(root)
        } else {
            App.VizaGui.input.unsetActiveTextField(root)
            area.focus = false
        }
    }
}
