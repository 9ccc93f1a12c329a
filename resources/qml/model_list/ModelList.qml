import QtQuick
import XWContext as App

// The model list: the registered models of this computer, and the more-menu's command that
// sends the selected one to a phone.
ModelListForm {
    id: root

    property var mainCtx: null
    property var modelCtx: App.VizaGui.registeredModelContext
    property var mobile: App.VizaGui.mobile
    property var input: App.VizaGui.input

    signal close()

    hasNewModel: !!modelCtx && !!modelCtx.hasNewModel
    panel.mainCtx: mainCtx
    panel.modelCtx: modelCtx
    Binding { target: root.sendModelPopup.panel; property: "mobile"; value: root.mobile }
    Binding { target: root.sendModelPopup.panel; property: "input"; value: root.input }

    // Only when nothing is selected yet: reopening the window keeps the user's choice.
    function selectFirstModel() {
        if (panel.lastIndex < 0)
            panel.selectFirstModel()
    }

    modelTab.onClicked: {
        if (modelCtx)
            modelCtx.hasNewModel = false
    }
    moreButton.onClicked: moreMenu.open()
    sendMenuItem.onClicked: {
        moreMenu.close()
        sendModelPopup.openFor(panel.selectedModel)
    }
}
