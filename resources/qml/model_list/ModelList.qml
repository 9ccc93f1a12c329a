import QtQuick
import XWContext as App
import "../component"
import "../ai"

// The model list: the registered models and AI models of this computer with their commands,
// and the market. Every more-menu command goes to the library of the tab shown.
ModelListForm {
    id: root

    property var mainCtx: null
    property var modelCtx: App.VizaGui.registeredModelContext
    property var aiModelCtx: App.VizaGui.registeredAiModelContext
    property var mobile: App.VizaGui.mobile
    property var input: App.VizaGui.input
    property var optionContext: App.VizaGui.optionContext
    readonly property var currentModelCtx: aiTab.checked ? aiPanel.modelCtx : panel.modelCtx
    readonly property var sceneModels: mainCtx ? mainCtx.sceneModelContext : null
    readonly property bool addable: !!sceneModels && !!sceneModels.addable
    // Created on first use.
    property var noticeDialog: null
    readonly property alias saveDialog: saveDialog

    signal close()

    jp: (optionContext ? optionContext.languageIndex : 0) === 0
    onJpChanged: if (!jp) modelTab.checked = true
    hasNewModel: !!modelCtx && !!modelCtx.hasNewModel
    allDownloadEnabled: !!currentModelCtx && !currentModelCtx.busy
    officialShown: XWSettings.modelWindow.visibleDownloadModel
    openEnabled: panel.lastIsLocal && panel.selectedPath !== ""
    addEnabled: openEnabled && addable
    changeEnabled: openEnabled && !!mainCtx && !!mainCtx.currentModelIsLocal
    aiModelExists: !!mainCtx && !!mainCtx.aiModelExists
    // The AI model is swapped in the scene that holds it, or added where no window holds one.
    aiButtonEnabled: aiPanel.lastIsLocal && aiPanel.selectedPath !== "" && !!mainCtx
                     && (mainCtx.sceneHasAiModel || (!mainCtx.aiModelExists && addable))
    panel.mainCtx: mainCtx
    panel.modelCtx: modelCtx
    aiPanel.mainCtx: mainCtx
    aiPanel.modelCtx: aiModelCtx
    Binding { target: root.sendModelPopup.panel; property: "mobile"; value: root.mobile }
    Binding { target: root.sendModelPopup.panel; property: "input"; value: root.input }

    // Only when nothing is selected yet: reopening the window keeps the user's choice.
    function selectFirstModel() {
        if (panel.lastIndex < 0)
            panel.selectFirstModel()
    }

    function openInNewWindow() {
        if (!openEnabled || !modelCtx)
            return
        const id = modelCtx.addScene(panel.selectedPath)
        if (id < 0) {
            console.warn("Failed to open", id)
            return
        }
        root.close()
    }
    function addToWindow() {
        if (!openEnabled || !mainCtx)
            return
        if (!addable) {
            console.warn("limit for multiple models is 8.")
            return
        }
        mainCtx.addModel(panel.selectedPath)
    }
    function change() {
        if (!changeEnabled)
            return
        if (mainCtx.editedDocument) {
            XWFunctions.putInCenter(saveDialog, saveDialog.transientParent)
            saveDialog.show()
            return
        }
        mainCtx.changeModel(panel.selectedPath)
        root.close()
    }
    function setAiModel() {
        if (!aiButtonEnabled)
            return
        mainCtx.setAiModel(aiPanel.selectedPath)
        root.close()
    }
    function showNotice() {
        if (!XWSettings.modelWindow.aiAssistantNotice)
            return
        if (!noticeDialog) {
            noticeDialog = noticeComponent.createObject(root)
            if (!noticeDialog) {
                console.warn("Error creating object", noticeComponent.errorString())
                return
            }
        }
        XWFunctions.putInCenter(noticeDialog, root.Window.window)
        noticeDialog.show()
        noticeDialog.raise()
    }

    modelTab.onClicked: {
        if (modelCtx)
            modelCtx.hasNewModel = false
    }
    aiTab.onClicked: showNotice()
    moreButton.onClicked: moreMenu.open()
    openFolderMenuItem.onClicked: {
        moreMenu.close()
        if (currentModelCtx)
            currentModelCtx.openFolder()
    }
    downloadAllMenuItem.onClicked: {
        moreMenu.close()
        if (currentModelCtx)
            currentModelCtx.downloadAllModels()
    }
    visibleMenuItem.onClicked: {
        moreMenu.close()
        XWSettings.modelWindow.visibleDownloadModel = !XWSettings.modelWindow.visibleDownloadModel
    }
    sendMenuItem.onClicked: {
        moreMenu.close()
        sendModelPopup.openFor(panel.selectedModel)
    }
    openButton.onClicked: openInNewWindow()
    addButton.onClicked: addToWindow()
    changeButton.onClicked: change()
    aiButton.onClicked: setAiModel()
    panel.onDelegateDoubleClicked: {
        if (changeEnabled)
            change()
    }
    aiPanel.onDelegateDoubleClicked: {
        if (aiButtonEnabled)
            setAiModel()
    }

    XWDialog {
        id: saveDialog
        objectName: "saveDialog"
        transientParent: root.Window.window
        title: qsTr("保存確認")
        mainText: qsTr("モデルが編集されました。\n別のモデルに変更する前に\"%1\"の変更を保存しますか？")
                  .arg(App.XWShownText.line(root.mainCtx ? root.mainCtx.modelName : ""))
        mainTextFormat: Text.PlainText
        acceptText: qsTr("保存")
        rejectText: qsTr("保存しない")
        onAccepted: {
            console.log("Save viza.json before the model change")
            root.mainCtx.saveVizaSettings()
            root.mainCtx.changeModel(root.panel.selectedPath)
            root.close()
        }
        onRejected: {
            root.mainCtx.changeModel(root.panel.selectedPath)
            root.close()
        }
    }
    Component {
        id: noticeComponent
        AiUsageNoticeDialog {
            jp: root.jp
        }
    }
}
