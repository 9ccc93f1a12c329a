import QtQuick
import "../component"

// The item list window of a main window: the item library by kind, from which the chosen item
// is placed into that window's scene.
Window {
    id: root

    property var mainCtx: null
    readonly property alias itemList: itemList

    // An item went into the scene; the opener shows the scene's objects.
    signal itemAdded()

    title: qsTr("アイテム一覧")
    minimumWidth: 644
    minimumHeight: 302
    width: 851
    height: 524
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    // A click beside the controls takes the focus from a text field.
    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }
    ItemList {
        id: itemList
        anchors.fill: parent
        mainCtx: root.mainCtx
        onItemAdded: root.itemAdded()
        onClose: root.close()
    }

    XWWindowLogger {
        target: root
    }
}
