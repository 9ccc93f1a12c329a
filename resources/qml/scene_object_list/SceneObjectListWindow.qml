import QtQuick
import XWContext as App
import "../component"

// The item management window of one main window: the layer panel, and the drawable editor
// laid over it while open.
Window {
    id: root

    property var sceneObjectContext: null
    property alias sceneObjectList: panel
    property alias drawableEditor: drawableEditor

    title: qsTr("アイテム操作")
    minimumWidth: 400
    minimumHeight: 400
    width: 398
    height: 480
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    // Opens the drawable editor on a model or an item model of the scene.
    function showDrawableEditor(sceneObjectId) {
        drawableEditor.open(sceneObjectId)
    }
    function cancelDrawableEditor() {
        drawableEditor.cancelFromOutside()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: panel.forceActiveFocus()
    }

    SceneObjectList {
        id: panel
        objectName: "sceneObjectList"
        anchors.fill: parent
        context: root.sceneObjectContext
        active: root.active
        generalShortcut: App.VizaGui.optionContext ? App.VizaGui.optionContext.generalShortcut : null

        deleteAllMenuItem.onClicked: { root.sceneObjectContext.removeAllItems(); menu.close() }
        fitHeightMenuItem.onClicked: { root.sceneObjectContext.fitSelectedItemsToViewport(true); menu.close() }
        fitWidthMenuItem.onClicked: { root.sceneObjectContext.fitSelectedItemsToViewport(false); menu.close() }
        trashButton.onClicked: root.sceneObjectContext.removeSelectedItems()
        onAllVisibleChanged: if (root.sceneObjectContext) root.sceneObjectContext.setAllItemVisible(allVisible)
        onAllLockedChanged: if (root.sceneObjectContext) root.sceneObjectContext.setAllItemLocked(allLocked)
        onAllExpandChanged: if (root.sceneObjectContext) root.sceneObjectContext.setAllExpand(allExpand)
        onDrawableEditorButtonClicked: function(id) { root.showDrawableEditor(id) }
        onSelectAttachedItemsButtonClicked: function(index) { root.sceneObjectContext.selectAllItemsOfModel(index) }
        onElementClicked: function(index, shift, ctrl) {
            if (ctrl)
                root.sceneObjectContext.selectAdditional(index)
            else if (shift)
                root.sceneObjectContext.selectRangeTo(index)
            else
                console.warn("sceneObjectList.onElementClicked:Invalid signal", shift, ctrl)
        }
        onDragReleased: function(from, to) {
            if (from === null || from === undefined || to === null || to === undefined) {
                console.error("sceneObjectList.onDragReleased:Invalid from/to", from, to)
                return
            }
            if (from === to)
                return
            root.sceneObjectContext.moveData(from, to)
        }
    }

    // Covers the panel while the drawable editor is open.
    Rectangle {
        anchors.fill: parent
        color: XWStyle.cardColor
        visible: drawableEditor.visible
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }

    DrawableEditor {
        id: drawableEditor
        objectName: "drawableEditor"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 18
        sceneObjectContext: root.sceneObjectContext
    }

    onClosing: {
        if (drawableEditor.visible) {
            console.warn("SceneObjectListWindow.onClosing:Drawable editor is open")
            root.cancelDrawableEditor()
        }
        if (panel.colorPopup.opened) {
            console.warn("SceneObjectListWindow.onClosing:Image color picker is open")
            panel.colorPopup.close()
        }
    }

    XWWindowLogger { target: root }
}
