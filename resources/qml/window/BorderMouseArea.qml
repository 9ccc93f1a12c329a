import QtQuick

// The eight resize borders of a frameless window: strips along the sides and squares in the
// corners, each starting a system resize on its edges.
Item {
    id: root

    property int edgeRange: 6

    signal startSystemResize(int edge)

    anchors.fill: parent

    component Edge: MouseArea {
        required property int edges
        hoverEnabled: true
        onPressed: root.startSystemResize(edges)
    }

    Edge { objectName: "top"; edges: Qt.TopEdge; x: root.edgeRange; width: parent.width - 2 * root.edgeRange; height: root.edgeRange; cursorShape: Qt.SizeVerCursor }
    Edge { objectName: "bottom"; edges: Qt.BottomEdge; hoverEnabled: false; x: root.edgeRange; y: parent.height - root.edgeRange; width: parent.width - 2 * root.edgeRange; height: root.edgeRange; cursorShape: Qt.SizeVerCursor }
    Edge { objectName: "left"; edges: Qt.LeftEdge; y: root.edgeRange; width: root.edgeRange; height: parent.height - 2 * root.edgeRange; cursorShape: Qt.SizeHorCursor }
    Edge { objectName: "right"; edges: Qt.RightEdge; x: parent.width - root.edgeRange; y: root.edgeRange; width: root.edgeRange; height: parent.height - 2 * root.edgeRange; cursorShape: Qt.SizeHorCursor }
    Edge { objectName: "topLeft"; edges: Qt.TopEdge | Qt.LeftEdge; width: root.edgeRange; height: root.edgeRange; cursorShape: Qt.SizeFDiagCursor }
    Edge { objectName: "topRight"; edges: Qt.TopEdge | Qt.RightEdge; x: parent.width - root.edgeRange; width: root.edgeRange; height: root.edgeRange; cursorShape: Qt.SizeBDiagCursor }
    Edge { objectName: "bottomLeft"; edges: Qt.BottomEdge | Qt.LeftEdge; hoverEnabled: false; y: parent.height - root.edgeRange; width: root.edgeRange; height: root.edgeRange; cursorShape: Qt.SizeBDiagCursor }
    Edge { objectName: "bottomRight"; edges: Qt.BottomEdge | Qt.RightEdge; hoverEnabled: false; x: parent.width - root.edgeRange; y: parent.height - root.edgeRange; width: root.edgeRange; height: root.edgeRange; cursorShape: Qt.SizeFDiagCursor }
}
