import QtQuick
import XWContext as App
import "component"
import "window"
import "account"

// One scene's window: it shows the scene's picture, opens the account window from its menu and
// goes with its context.
XWWindow {
    id: root

    required property string contextId
    required property bool firstWindow
    // Read once: a window is made only after its context is in the map.
    readonly property var context: App.VizaGui.contexts ? App.VizaGui.contexts[contextId] || null : null
    property var accountWindow: null

    signal closed()

    // The account window of this main window: made on first use, centred when it is not shown.
    function openAccountWindow() {
        if (!accountWindow)
            accountWindow = accountWindowComponent.createObject(root)
        if (!accountWindow)
            return
        if (!accountWindow.visible)
            XWFunctions.putInCenter(accountWindow, root)
        accountWindow.show()
        accountWindow.raise()
        accountWindow.requestActivate()
    }

    title: context ? context.title : "orvena VIZA"
    sizeFixed: XWSettings.mainWindow.sizeFixed
    width: XWSettings.mainWindow.width + frameAdditionalWidth
    height: XWSettings.mainWindow.height + frameAdditionalHeight
    color: "#3a3e46"
    visible: true

    Item {
        id: sceneArea
        objectName: "sceneArea"
        anchors.fill: parent
    }

    XWIconButton {
        id: menuButton
        objectName: "menuButton"
        x: 12
        y: 12
        width: 40
        height: 40
        imageSource: "qrc:/qml/images/icon/sliders.svg"
        imageWidth: 20
        imageHeight: 20
        onClicked: settingsMenu.open()
    }

    XWMenu {
        id: settingsMenu
        objectName: "settingsMenu"
        x: menuButton.x
        y: menuButton.y + menuButton.height + 4

        XWMenuItem {
            objectName: "accountMenuItem"
            text: qsTr("orvena アカウント")
            onClicked: {
                settingsMenu.close()
                root.openAccountWindow()
            }
        }
    }

    Component {
        id: accountWindowComponent
        AccountManagementWindow {
            transientParent: root
        }
    }

    Connections {
        target: root.context
        ignoreUnknownSignals: true
        function onCloseRequested() { root.close() }
    }

    onClosing: root.closed()
    // The stored size is the content's, without the frame.
    onWidthChanged: if (constructed) XWSettings.mainWindow.width = width - frameAdditionalWidth
    onHeightChanged: if (constructed) XWSettings.mainWindow.height = height - frameAdditionalHeight
    Component.onCompleted: {
        constructed = true
        if (context)
            context.showScene(sceneArea)
    }
    Component.onDestruction: if (context) context.close()
}
