import QtQuick
import Qt.labs.settings
import XWContext as App
import "component"
import "window"
import "account"
import "camera"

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

    // The canvas: pointing pre-selects, a left drag from a hit object moves the selection, a
    // middle or Shift drag pans the scene, the wheel zooms (Shift: the scene; Ctrl: rotates).
    MouseArea {
        id: canvas
        objectName: "canvas"
        anchors.fill: sceneArea
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.MiddleButton
        property point last
        property bool movingObjects: false
        property bool movingScene: false

        function ndc(x, y) { return Qt.point(2 * x / width - 1, 1 - 2 * y / height) }

        onPressed: (mouse) => {
            const ctx = root.context
            if (!ctx)
                return
            const p = ndc(mouse.x, mouse.y)
            last = p
            movingScene = mouse.button === Qt.MiddleButton || (mouse.modifiers & Qt.ShiftModifier)
            ctx.updateSelection()
            ctx.resetHighlightObject()
            ctx.detachSelectedItems()
            movingObjects = !movingScene && ctx.hitTest(p)
            if (movingObjects)
                ctx.updateSelection()
            else
                ctx.selectCurrentModel()
        }
        onPositionChanged: (mouse) => {
            const ctx = root.context
            if (!ctx)
                return
            const p = ndc(mouse.x, mouse.y)
            ctx.setNormalizedMouseX(p.x)
            ctx.setNormalizedMouseY(p.y)
            if (!pressed) {
                ctx.hitTest(p)
                return
            }
            if (movingScene)
                ctx.moveScene(p, last)
            else if (movingObjects)
                ctx.move(p, last)
            last = p
        }
        onReleased: (mouse) => {
            const ctx = root.context
            if (!ctx || !movingObjects)
                return
            const p = ndc(mouse.x, mouse.y)
            ctx.updateItemScalingCenter(p)
            ctx.updateItemAttach(p)
            movingObjects = false
        }
        onWheel: (wheel) => {
            const ctx = root.context
            if (!ctx)
                return
            const p = ndc(wheel.x, wheel.y)
            const up = wheel.angleDelta.y > 0
            ctx.updateSelection()
            if (wheel.modifiers & Qt.ShiftModifier)
                ctx.zoomScene(up ? 1.05 : 0.95, p)
            else if (wheel.modifiers & Qt.ControlModifier)
                ctx.rotate(up ? 5 : -5, p)
            else
                ctx.zoom(up ? 1.05 : 0.95, p)
        }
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

    // The tracking devices of the scene's models, in a menu under the tracking button.
    XWIconButton {
        id: trackingButton
        objectName: "trackingButton"
        x: menuButton.x + menuButton.width + 8
        y: menuButton.y
        width: 40
        height: 40
        imageSource: "qrc:/qml/images/camera/webcam.svg"
        imageWidth: 22
        imageHeight: 22
        onClicked: trackingPopup.open()
    }

    XWPopup {
        id: trackingPopup
        objectName: "trackingPopup"
        x: trackingButton.x
        y: trackingButton.y + trackingButton.height + 4
        width: 260
        height: cameraSettings.implicitHeight
        modal: false
        CameraSettings {
            id: cameraSettings
            objectName: "cameraSettings"
            anchors.fill: parent
            mainCtx: root.context
            mainWindow: root
            onClose: trackingPopup.close()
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

    // The screenshot shortcut saves the picture at once while this window is the active one.
    Connections {
        target: App.VizaGui.optionContext ? App.VizaGui.optionContext.generalShortcut : null
        function onScreenshotExecuted() {
            if (root.active && root.context)
                root.context.quickCaptureImage()
        }
    }

    // The saved scenes: made on first use, later shown again where it was.
    property var sceneWindow: null
    function openSceneWindow() {
        if (!sceneWindow) {
            const component = Qt.createComponent("qrc:/qml/SceneWindow.qml")
            sceneWindow = component.createObject(null, { mainCtx: root.context })
            if (!sceneWindow) {
                console.warn("Failed to create the scene window", component.errorString())
                return
            }
        }
        if (!sceneWindow.visible)
            XWFunctions.putInCenter(sceneWindow)
        sceneWindow.show()
        sceneWindow.raise()
        sceneWindow.requestActivate()
    }

    XWButton {
        id: sceneButton
        objectName: "sceneButton"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 8
        width: 96
        height: 32
        text: qsTr("シーン")
        onClicked: root.openSceneWindow()
    }

    // The item management window (the scene's layers): made on first use, later shown again.
    property var sceneObjectListWindow: null
    function openSceneObjectListWindow() {
        if (!sceneObjectListWindow) {
            const component = Qt.createComponent("qrc:/qml/scene_object_list/SceneObjectListWindow.qml")
            sceneObjectListWindow = component.createObject(null, {
                sceneObjectContext: root.context ? root.context.sceneObjectContext : null
            })
            if (!sceneObjectListWindow) {
                console.warn("Failed to create the item management window", component.errorString())
                return
            }
        }
        if (!sceneObjectListWindow.visible)
            XWFunctions.putInCenter(sceneObjectListWindow)
        sceneObjectListWindow.show()
        sceneObjectListWindow.raise()
        sceneObjectListWindow.requestActivate()
    }

    XWButton {
        id: sceneObjectListButton
        objectName: "sceneObjectListButton"
        anchors.bottom: parent.bottom
        anchors.right: sceneButton.left
        anchors.margins: 8
        width: 96
        height: 32
        text: qsTr("アイテム操作")
        onClicked: root.openSceneObjectListWindow()
    }

    Connections {
        target: root.context ? root.context.sceneContext : null
        // A scene shortcut, whether or not this window is active.
        function onSceneActionTriggered(path) {
            if (root.sceneWindow)
                root.sceneWindow.applyScene(path)
            else
                root.context.sceneContext.applyScene(path)
        }
        function onRequestUpdateSettings(obj) { root.updateSettings(obj) }
    }

    // The window's background as its settings keep it, beside the size in XWSettings.mainWindow.
    Settings {
        id: backgroundSettings
        category: "mainWindow"
        property string backgroundState: "image"
        property string color: "black"
        property string image: App.VizaGui.backgroundContext ? App.VizaGui.backgroundContext.defaultBackground : ""
        property string video: ""
        property string underlayType: ""
    }

    // The window settings a scene file brings: each member present is applied. A size that is
    // not positive is ignored, so a damaged file cannot shrink the window to its frame.
    function updateSettings(obj) {
        if (obj.width !== undefined && obj.width > 0)
            root.width = obj.width + root.frameAdditionalWidth
        if (obj.height !== undefined && obj.height > 0)
            root.height = obj.height + root.frameAdditionalHeight
        if (obj.renderWidth !== undefined && obj.renderWidth > 0)
            XWSettings.mainWindow.renderWidth = obj.renderWidth
        if (obj.renderHeight !== undefined && obj.renderHeight > 0)
            XWSettings.mainWindow.renderHeight = obj.renderHeight
        if (obj.renderSizeFixed !== undefined)
            XWSettings.mainWindow.renderSizeFixed = !!obj.renderSizeFixed
        if (obj.backgroundState !== undefined)
            applyBackground(obj)
        // Kept even where the state does not use them, so a later switch finds them.
        for (const key of ["backgroundState", "color", "image", "video", "underlayType"]) {
            if (typeof obj[key] === "string")
                backgroundSettings[key] = obj[key]
        }
    }

    // Shows the background the state names through the context's background commands.
    function applyBackground(obj) {
        const ctx = root.context
        if (!ctx)
            return
        const call = function (name, value) {
            if (typeof ctx[name] === "function")
                ctx[name](value)
            else
                console.warn("No background command", name)
        }
        switch (obj.backgroundState) {
        case "image":
            if (typeof obj.image === "string")
                call("setBackgroundImageUrl", obj.image)
            break
        case "color":
            if (typeof obj.color === "string")
                call("setBackgroundColor", obj.color)
            break
        case "transparent":
            call("setBackgroundInvisible")
            break
        }
        // A video background needs the stage's player; until it is there the state is only kept.
    }

    onClosing: root.closed()
    // The stored size is the content's, without the frame.
    onWidthChanged: if (constructed) XWSettings.mainWindow.width = width - frameAdditionalWidth
    onHeightChanged: if (constructed) XWSettings.mainWindow.height = height - frameAdditionalHeight
    Component.onCompleted: {
        constructed = true
        if (context) {
            context.createRhiTextureItem(sceneArea)
            context.setCaptureItems(sceneArea, sceneArea)
        }
    }
    Component.onDestruction: {
        if (sceneWindow)
            sceneWindow.destroy()
        if (sceneObjectListWindow)
            sceneObjectListWindow.destroy()
        if (context)
            context.close()
    }
}
