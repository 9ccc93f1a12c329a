import QtQuick
import QtQuick.Controls.Basic
// Qualified: the module also names the component folder's singletons as plain types.
import XWContext as App

// Records a hotkey: the next key combination, delivered by the native key handling through
// select(), or a mouse button where that is allowed.
MouseArea {
    id: root

    property string keys
    property bool acceptMouseInput: false
    readonly property bool mouseInputDisabled: !acceptMouseInput && keys.indexOf("Mouse") >= 0
    property alias keysText: label
    property alias background: frame
    // True while it records: shown in a shown window and holding the keyboard.
    readonly property bool active: Window.window !== null && Window.window.visibility !== Window.Hidden
                                   && visible && activeFocus

    signal selected(string keys)

    width: 160
    height: 28
    cursorShape: Qt.IBeamCursor
    hoverEnabled: true
    acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton | Qt.BackButton | Qt.ForwardButton

    function shown(comb) {
        return Qt.platform.os === "osx" ? XWFunctions.convertModifierToMac(comb) : comb
    }

    function select(comb) {
        label.text = shown(comb)
        root.selected(comb)
    }

    onKeysChanged: label.text = shown(keys)

    // The first press only takes the keyboard; later presses go on to the application's event
    // filter, which records the button.
    onPressed: (mouse) => {
        if (!root.activeFocus) {
            root.forceActiveFocus()
            return
        }
        mouse.accepted = false
    }

    onActiveChanged: {
        if (active) {
            App.VizaGui.input.setActiveKeySelector(root)
        } else {
            App.VizaGui.input.unsetActiveKeySelector(root)
            root.focus = false
        }
    }

    Component.onDestruction: if (active) App.VizaGui.input.unsetActiveKeySelector(root)

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 4
        color: XWStyle.backgroundColor
        border.width: 1
        border.color: root.activeFocus ? XWStyle.lightThemeColor : root.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor
        opacity: root.mouseInputDisabled ? 0.5 : 1
    }

    Text {
        id: label
        anchors.fill: parent
        leftPadding: 8
        rightPadding: 8
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: XWStyle.mainTextColor
        font.pixelSize: XWStyle.fontMedium
        opacity: root.mouseInputDisabled ? 0.5 : 1
        text: root.shown(root.keys)
    }

    XWToolTip {
        objectName: "toolTip"
        borderWidth: 1
        arrowTarget: root
        x: (root.width - width) / 2
        y: -height - 8
        text: root.mouseInputDisabled ? qsTr("この項目にはマウスクリックを割り当てできません。") : label.text
        visible: root.containsMouse && (root.mouseInputDisabled || (label.truncated && label.text !== ""))
    }
}
