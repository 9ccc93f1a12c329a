import QtQuick
import "../component"
import XWContext as App

// The expressions-and-motions list of one model over its motion and expression contexts: a click
// on a card starts or stops it, the command cards clear and stop, files come in from the load
// buttons and by drop, user-added entries are removed after a question, and the editor panel
// opens for a new expression or one of the list. The contexts check every file again.
MotionListForm {
    id: root

    // The options context: the background switch of the hotkeys and the exclusive switch's way
    // through the default state.
    property var optionContext: null
    readonly property var editor: expressionContext ? expressionContext.editor : null
    readonly property alias removeDialog: removeDialog

    signal createExpressionButtonClicked()

    onlyShortcut: !!(expressionContext && expressionContext.onlyShortcut)
    backgroundHotkeyEnabled: !!(optionContext && optionContext.backgroundHotkeyEnabled)

    // --- Cards ---
    onExpressionSelected: (index, row) => {
        const active = !row.expActive
        console.log("expression state changed", index, active)
        row.expActive = active
    }
    onMotionSelected: (index, row) => {
        const running = !row.mtnRunning
        console.log("motion state changed", index, running, "duration", row.duration, "eventName", row.eventName)
        row.mtnRunning = running
    }
    onClearExpressionsSelected: if (expressionContext) expressionContext.clearExpressions()
    onClearMotionSelected: if (motionContext) motionContext.clearMotion()
    onStopMotionSelected: if (motionContext) motionContext.stopMotion()
    onExpressionEditRequested: (index, row) => {
        const path = row.path
        console.log("expression edit button clicked", path)
        if (!expressionContext)
            return
        expressionContext.editExpression(path)
        editorPanel.expName = row.displayName
        editorPanel.visible = true
        expressionContext.editingName = row.displayName
        expressionContext.editing = true
    }
    onRemoveRequested: (path, name, isMotion) => {
        removeDialog.path = path
        removeDialog.name = name
        removeDialog.isMotion = isMotion
        XWFunctions.putInCenter(removeDialog, root.Window.window)
        removeDialog.show()
        removeDialog.raise()
    }

    createExpressionButton.onClicked: {
        console.log("expression create button clicked")
        if (editor)
            editor.loadedFileName = ""
        if (expressionContext)
            expressionContext.clearExpressions()
        editorPanel.expName = ""
        editorPanel.visible = true
        if (expressionContext) {
            expressionContext.editingName = ""
            expressionContext.editing = true
        }
        root.createExpressionButtonClicked()
    }
    loadExpressionButton.onClicked: if (expressionContext) expressionContext.addExpression()
    loadMotionButton.onClicked: if (motionContext) motionContext.addMotion()

    // --- Editor panel ---
    function closeEditorPanel() {
        editorPanel.savePopup.close()
        editorPanel.visible = false
        if (expressionContext)
            expressionContext.editing = false
    }
    editorPanel.onFinished: {
        console.log("expression editor finished.")
        closeEditorPanel()
    }
    editorPanel.onCanceled: {
        console.log("expression editor canceled.")
        closeEditorPanel()
    }
    Connections {
        target: root.expressionContext
        ignoreUnknownSignals: true
        // The new model's edit comes back where it was left: its panel open or closed.
        function onModelNameChanged() {
            console.log("***model changed***")
            const context = root.expressionContext
            const editing = !!(context && context.editing)
            root.editorPanel.physicsShown = false
            root.editorPanel.savePopup.close()
            root.editorPanel.expName = editing ? context.editingName : ""
            root.editorPanel.visible = editing
            root.menu.close()
        }
    }

    // --- Menu ---
    menuButton.onClicked: if (!editorPanel.visible) menu.open()
    // Each card of both lists, the command cards included, in the list's order.
    function allCards() {
        const cards = [expressionClearCard]
        for (let i = 0; i < expressionCards.count; ++i)
            cards.push(expressionCards.itemAt(i))
        cards.push(motionClearCard, motionStopCard)
        for (let i = 0; i < motionCards.count; ++i)
            cards.push(motionCards.itemAt(i))
        return cards.filter((card) => !!card)
    }
    function foldAll(folded) {
        for (const card of allCards())
            card.folded = folded
    }
    expandAllItem.onClicked: { foldAll(false); menu.close() }
    foldAllItem.onClicked: { foldAll(true); menu.close() }
    // The check marks show the stored values: each click writes the opposite of what is stored
    // and binds the mark to it again.
    backgroundHotkeyItem.checked: backgroundHotkeyEnabled
    backgroundHotkeyItem.onClicked: {
        if (optionContext)
            optionContext.backgroundHotkeyEnabled = !root.backgroundHotkeyEnabled
        backgroundHotkeyItem.checked = Qt.binding(() => root.backgroundHotkeyEnabled)
    }
    onlyShortcutItem.checked: onlyShortcut
    onlyShortcutItem.onClicked: {
        if (expressionContext)
            expressionContext.onlyShortcut = !root.onlyShortcut
        onlyShortcutItem.checked = Qt.binding(() => root.onlyShortcut)
    }
    viaDefaultItem.checked: !!(optionContext && optionContext.exclusiveExpressionViaDefault)
    viaDefaultItem.onClicked: {
        const via = !!(optionContext && optionContext.exclusiveExpressionViaDefault)
        if (optionContext)
            optionContext.exclusiveExpressionViaDefault = !via
        viaDefaultItem.checked = Qt.binding(() => !!(root.optionContext && root.optionContext.exclusiveExpressionViaDefault))
    }

    // --- Drops ---
    // Files are told apart by their names' endings; the contexts look at each file again.
    function droppedKind(url) {
        const text = String(url).toLowerCase()
        if (text.endsWith("exp3.json"))
            return "expression"
        if (text.endsWith("motion3.json"))
            return "motion"
        return ""
    }
    function acceptsDrop(urls) {
        if (!urls || urls.length === 0)
            return false
        for (let i = 0; i < urls.length; ++i) {
            if (droppedKind(urls[i]) === "")
                return false
        }
        return true
    }
    function addDropped(urls) {
        for (let i = 0; i < urls.length; ++i) {
            const url = urls[i]
            switch (droppedKind(url)) {
            case "expression":
                console.log("Dropped expression file:", url)
                if (expressionContext)
                    expressionContext.addExpression(url)
                break
            case "motion":
                console.log("Dropped motion file:", url)
                if (motionContext)
                    motionContext.addMotion(url)
                break
            }
        }
    }
    dropArea.onEntered: (drag) => {
        if (!acceptsDrop(drag.urls)) {
            console.log("Invalid file extension")
            drag.accepted = false
        }
    }
    dropArea.onDropped: (drop) => {
        if (!acceptsDrop(drop.urls))
            return
        drop.acceptProposedAction()
        addDropped(drop.urls)
    }

    // --- Remove question ---
    XWDialog {
        id: removeDialog
        objectName: "removeDialog"

        property string path: ""
        property string name: ""
        property bool isMotion: true

        title: qsTr("%1の削除").arg(isMotion ? qsTr("モーション") : qsTr("表情"))
        mainText: qsTr("%1をorvena VIZAから削除します。\nよろしいですか？").arg(App.XWShownText.line(name))
        // The name comes from the model's files: never rich text.
        mainTextFormat: Text.PlainText
        rejectVisible: false
        acceptText: qsTr("はい")
        cancelText: qsTr("キャンセル")
        onAccepted: {
            console.log("accepted remove", path)
            if (isMotion) {
                if (root.motionContext)
                    root.motionContext.removeMotion(path)
            } else if (root.expressionContext) {
                root.expressionContext.removeExpression(path)
            }
            path = ""
        }
    }
}
