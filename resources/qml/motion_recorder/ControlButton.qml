import QtQuick
import "../component"

// The recorder's small icon buttons: the play buttons, the timeline's and the loop button.
XWIconButton {
    id: root

    property string toolTipText: ""

    implicitWidth: 30
    implicitHeight: 24
    width: implicitWidth
    height: implicitHeight
    radius: 4
    border.width: 1
    imageWidth: 14
    imageHeight: 14
    imageColor: hovered ? XWStyle.lightThemeColor : XWStyle.medThemeColor
    hoveredBorderColor: XWStyle.medThemeColor

    XWToolTip {
        visible: root.hovered && root.toolTipText !== ""
        delay: 500
        borderWidth: 1
        arrowTarget: root
        text: root.toolTipText
    }
}
