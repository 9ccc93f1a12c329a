import QtQuick
import "../component"

// A button of the main menu or of the quick buttons: an icon with its tool tip beside it (to the
// right in the menu, to the left among the quick buttons) while hovered.
XWIconButton {
    id: root

    property string toolTipText: ""
    property bool toolTipOnLeft: false
    property bool toolTipHidden: false

    width: 40
    height: 40
    radius: 10
    imageWidth: 22
    imageHeight: 22

    XWToolTip {
        visible: root.hovered && !root.toolTipHidden && root.toolTipText !== ""
        text: root.toolTipText
        x: root.toolTipOnLeft ? -width - 10 : root.width + 10
        y: (root.height - height) / 2
        delay: 300
    }
}
