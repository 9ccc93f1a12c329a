import QtQuick
import QtQuick.Controls.Basic
import "../component"

// One entry of the tracking-device menu: its content in a row, with an optional arrow.
XWColumnMenuItem {
    id: root

    default property alias content: row.data
    property bool arrowVisible: false
    property color arrowColor: XWStyle.mainTextColor

    implicitHeight: 36
    implicitWidth: row.implicitWidth + 16 + (arrowVisible ? 20 : 0)
    height: 36
    padding: 8

    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
        }
        XWSVGImage {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 12
            visible: root.arrowVisible
            source: "qrc:/qml/images/icon/arrow_right.svg"
            color: root.arrowColor
        }
    }
}
