import QtQuick
import "../component"

// The built-in help of one feature. Closing only hides it, so the panels stay as they were left.
Window {
    id: root

    property alias type: form.type
    property alias headerText: form.headerText

    width: 392
    minimumWidth: 392
    height: 714
    title: qsTr("Help")
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    Help {
        id: form
        anchors.fill: parent
    }
}
