import QtQuick
import XWContext as App
import "../component"

// The expressions-and-motions window of one model. Closing it only hides it; while an expression
// editor panel is open, for this model or one the window showed before, it asks first, and a
// yes drops every edit.
Window {
    id: root

    property var motionContext: null
    property var expressionContext: null
    readonly property alias motionList: list
    readonly property alias closeDialog: closeDialog

    signal createExpressionButtonClicked()

    minimumWidth: 380
    minimumHeight: 480
    width: 520
    height: 640
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    // A click on an empty place takes the keyboard from the fields and key selectors.
    MouseArea {
        anchors.fill: parent
        onClicked: list.forceActiveFocus()
    }

    MotionList {
        id: list
        objectName: "motionList"
        anchors.fill: parent
        motionContext: root.motionContext
        expressionContext: root.expressionContext
        optionContext: App.VizaGui.optionContext || null
        shown: root.visible
        onCreateExpressionButtonClicked: root.createExpressionButtonClicked()
    }

    onClosing: (close) => {
        const edited = root.expressionContext ? root.expressionContext.editedModelNames : []
        if (!list.editorPanel.visible && edited.length === 0)
            return
        close.accepted = false
        closeDialog.editedNames = edited
        XWFunctions.putInCenter(closeDialog, root)
        closeDialog.show()
        closeDialog.raise()
    }

    XWDialog {
        id: closeDialog
        objectName: "closeDialog"
        // The models whose edits a yes drops, named when there is more than one.
        property var editedNames: []
        title: qsTr("表情編集中")
        mainText: qsTr("保存されていませんがウィンドウを閉じますか？")
                  + (editedNames.length > 1 ? "\n" + editedNames.map((name) => "【" + name + "】").join(" ") : "")
        cancelVisible: false
        acceptText: qsTr("はい")
        rejectText: qsTr("いいえ")
        onAccepted: {
            if (root.expressionContext)
                root.expressionContext.discardEdits()
            else if (list.editor)
                list.editor.resetAllOutput()
            list.closeEditorPanel()
            root.close()
        }
    }

    XWWindowLogger { target: root }
}
