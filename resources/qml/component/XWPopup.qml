import QtQuick
import QtQuick.Controls.Basic

Popup {
    id: root

    property real radius: 12
    property color backgroundColor: XWStyle.popupColor
    property color borderColor: XWStyle.popupBorderColor

    implicitWidth: 100
    implicitHeight: 100
    modal: true
    dim: false
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: root.radius
        color: root.backgroundColor
        border.width: 1
        border.color: root.borderColor
    }
}
