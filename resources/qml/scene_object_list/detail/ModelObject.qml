import QtQuick
import "../../component"

// A scene model's row: its icon and name, the button that selects its items, and in the detail
// the entry to the drawable editor.
Item {
    id: root

    // The row's roles as the list delegate sees them (written back through the list model).
    property var rowData: null
    property int index: -1
    property int currentModelId: -1
    readonly property bool isLocal: rowData ? rowData.isLocal : false
    readonly property bool expanded: rowData ? rowData.detailVisible : false

    signal selectAttachedItemsButtonClicked(int index)
    signal drawableEditorButtonClicked(int sceneObjectId)

    height: expanded ? 120 : 66

    Image {
        anchors.fill: parent
        source: "qrc:/qml/images/model_layer_tile.svg"
        fillMode: Image.Tile
    }

    Row {
        id: header
        height: 66
        spacing: 0
        XWText { width: 27; height: 66; text: "-"; color: XWStyle.disabledTextColor; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        XWText { width: 27; height: 66; text: "-"; color: XWStyle.disabledTextColor; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        DetailFoldButton {
            objectName: "foldButton"
            anchors.verticalCenter: parent.verticalCenter
            expand: root.expanded
            opacity: root.isLocal ? 1.0 : 0.1
            onClicked: if (root.isLocal && root.rowData) root.rowData.detailVisible = !root.expanded
        }
        Item { width: 6; height: 1 }
        SceneObjectIcon {
            anchors.verticalCenter: parent.verticalCenter
            source: root.rowData ? root.rowData.icon : ""
            highlight: root.rowData ? root.currentModelId === root.rowData.sceneObjectId : false
        }
        Item { width: 10; height: 1 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 27 * 2 - 20 - 6 - 56 - 10 - 10
            spacing: 4
            XWText {
                width: parent.width
                elide: Text.ElideRight
                text: root.rowData && root.rowData.name !== "" ? root.rowData.name : qsTr("(model name)")
                textFormat: Text.PlainText
            }
            XWButton {
                objectName: "selectAttachedItemsButton"
                anchors.right: parent.right
                visible: root.isLocal
                height: 22
                // The width its text needs, as far as the row has room.
                width: Math.min(parent.width, Math.max(190, implicitWidth))
                textMargin: 24
                text: qsTr("このモデルの全アイテムを選択")
                onClicked: root.selectAttachedItemsButtonClicked(root.index)
            }
        }
    }

    XWButton {
        objectName: "drawableEditorButton"
        visible: root.expanded
        x: 27 * 2 + 20
        y: 66 + 12
        height: 28
        width: 160
        text: qsTr("アートメッシュ編集")
        onClicked: root.drawableEditorButtonClicked(root.rowData ? root.rowData.sceneObjectId : -1)
    }
}
