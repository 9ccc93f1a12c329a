import QtQuick
import XWContext as App
import "component"

// The saved scenes of one main window.
Window {
    id: root

    required property var mainCtx
    property var helpWindow: null

    minimumWidth: 300
    minimumHeight: 400
    width: 470
    height: 500
    title: qsTr("シーン設定")
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    // Scene hotkeys come through here while the window exists, so the busy overlay shows first.
    function applyScene(path) {
        list.apply(path)
    }

    SceneList {
        id: list
        anchors.fill: parent
        ctx: root.mainCtx ? root.mainCtx.sceneContext : null
        jp: App.VizaGui.optionContext ? App.VizaGui.optionContext.languageIndex === 0 : true
        onHelpRequested: root.showHelp()
    }

    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            if (component.status !== Component.Ready) {
                console.log("Error creating object", component.errorString())
                return
            }
            helpWindow = component.createObject(null, { type: "scene", headerText: qsTr("シーン") })
            if (!helpWindow) {
                console.log("Error creating object", component.errorString())
                return
            }
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow)
        helpWindow.show()
        helpWindow.raise()
    }

    XWWindowLogger { target: root }
}
