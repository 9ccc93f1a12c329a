import QtQuick
import "../component"

// Stands for a window of a part that this build does not have yet; it carries that window's
// type name, so the menus and shortcuts that open it can be used and seen.
Window {
    id: root

    property string typeName: ""

    width: 480
    height: 240
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags
    title: typeName

    Text {
        anchors.centerIn: parent
        text: root.typeName
        color: XWStyle.mainTextColor
        font.pixelSize: XWStyle.fontMedium
    }
}
