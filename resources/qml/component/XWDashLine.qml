import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes

// A caption between two dashed lines.
RowLayout {
    id: root

    property string text
    property color textColor: XWStyle.noteTextColor
    property int pixelSize: XWStyle.fontSmall
    property color strokeColor: XWStyle.noteTextColor

    height: 30
    spacing: 8

    component Dashes: Shape {
        property bool fromEnd: false
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        ShapePath {
            strokeWidth: 1
            strokeColor: root.strokeColor
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 5]
            startX: fromEnd ? width : 0; startY: 0.5
            PathLine { x: fromEnd ? 0 : width; y: 0.5 }
        }
    }

    Dashes {}
    Text {
        text: root.text
        color: root.textColor
        font.pixelSize: root.pixelSize
        horizontalAlignment: Text.AlignHCenter
    }
    Dashes { fromEnd: true }
}
