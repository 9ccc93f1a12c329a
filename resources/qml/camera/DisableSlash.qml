import QtQuick
import "../component"

// Marks the icon under it as a device that is off.
Rectangle {
    width: 28
    height: 6
    radius: 3
    rotation: 45
    color: XWStyle.disableSlashColor
    border.width: 2
    border.color: XWStyle.disableSlashBorderColor
}
