import QtQuick
import XWContext as App
import "../component"
import "../camera"

// The main screen: the stage's background, render size, outlines and gestures, the menus and
// buttons that open the windows of the scene, the model strip, the message banner, the reset
// questions, the screenshots and the application's shortcuts while this window is active.
MainForm {
    id: root

    property var mainCtx: null
    property var mainWindow: null
    readonly property var gui: App.VizaGui
    readonly property var optionCtx: gui.optionContext || null
    readonly property var shortcuts: optionCtx ? optionCtx.generalShortcut : null

    // --- Stage state; the stored ones are kept by the window (category "mainWindow") ---
    property bool menuVisible: true
    property bool locked: false
    readonly property bool mouseOnMovableObject: canvasMouseArea.mouseOnMovableObject
    property string backgroundColor: "black"
    property string backgroundImageUrl: defaultBackground()
    property string backgroundVideoUrl: ""
    property string underlayType: ""
    property string backgroundState: "image"
    property bool tipsInvisible: false
    property bool modelCopyrightHelpDisabled: false
    property bool firstUseDrawableEditor: true
    property bool imageVisible: true
    property bool colorVisible: false
    // The scene's renderer was given the picture or colour and draws it under the models.
    property bool sceneDrawsBackground: false

    // --- Screenshots ---
    property bool screenshotStart: false
    property bool requested: false

    // --- Drawable picking on the stage ---
    property bool selectionEnabledOnParameterEditor: false
    property bool selectionEnabledOnDrawableEditor: false
    readonly property bool drawableSelectionEnabled: selectionEnabledOnParameterEditor || selectionEnabledOnDrawableEditor
    readonly property var selectedDrawableIds: canvasMouseArea.selectedDrawableIds
    readonly property var hitDrawableIds: canvasMouseArea.hitDrawableIds
    readonly property string hoveredDrawableId: canvasMouseArea.hoveredDrawableId

    // --- Availability of the windows ---
    readonly property var collaboration: gui.collaboration || null
    readonly property bool modelListWindowAvailable: true
    readonly property bool backgroundWindowAvailable: true
    readonly property bool effectWindowAvailable: true
    readonly property bool itemListWindowAvailable: true
    readonly property bool collaborationWindowAvailable: !(collaboration && (collaboration.joinUiShowing || collaboration.roomUiShowing))
    readonly property bool collaborationWindowVisible: !!windows.collaboration && windows.collaboration.visible
    readonly property bool sceneObjectListWindowAvailable: !!mainCtx && (mainCtx.hasModel || mainCtx.hasItem)
    readonly property bool motionListWindowAvailable: !!mainCtx && !!mainCtx.currentModelIsLocal
    readonly property bool parameterWindowAvailable: !!mainCtx && !!mainCtx.currentModelIsLocal
    readonly property bool recording: !!mainCtx && !!mainCtx.recording
    readonly property bool finalizing: !!mainCtx && !!mainCtx.finalizing

    // The windows this screen opened, by kind; each made once and reused.
    property var windows: ({})
    property var resetDialog: null
    property var copyrightHelpWindow: null
    property var screenshotWindow: null

    readonly property var renderSettings: XWSettings.mainWindow
    readonly property bool renderSizeFixed: renderSettings.renderSizeFixed
    readonly property real dpr: mainWindow && mainWindow.screen ? mainWindow.screen.devicePixelRatio : 1

    function defaultBackground() {
        const bg = gui.backgroundContext
        return bg && bg.defaultBackground ? String(bg.defaultBackground) : ""
    }

    // --- Background ---
    // Effects of the background or the models draw the two apart, the background through its own
    // stack; effects of the whole picture alone take the scene's picture with its background.
    function effectSeparatesBackground() {
        const fx = mainCtx ? mainCtx.effectContext : null
        if (!fx)
            return false
        const on = (e) => !!e && !!e.enabled
        return on(fx.backgroundEffect) || on(fx.modelEffect)
    }
    function rendererRequiresBackground() {
        const bgWindow = windows.background
        const state = bgWindow && bgWindow.visible && bgWindow.state !== undefined ? bgWindow.state : backgroundScene.backgroundState
        return !effectSeparatesBackground() && (state === "image" || state === "color")
    }
    function setBackgroundColor(c) {
        backgroundColor = String(c)
        backgroundScene.color = backgroundColor
        backgroundScene.backgroundState = "color"
        sceneDrawsBackground = !!mainCtx && rendererRequiresBackground()
        if (sceneDrawsBackground)
            mainCtx.setBackgroundColor(backgroundColor)
    }
    function setBackgroundImage(url) {
        let text = String(url || "")
        if (text === "")
            text = defaultBackground()
        // Without a background library there is no default picture: nothing to show.
        if (text === "" || !mainCtx)
            return
        if (mainCtx.fileExists(text)) {
            backgroundImageUrl = text
            backgroundScene.imageSource = text
            backgroundScene.backgroundState = "image"
            sceneDrawsBackground = rendererRequiresBackground()
            if (sceneDrawsBackground)
                mainCtx.setBackgroundImageUrl(text)
        } else {
            setBackgroundColor("#00FF00")
        }
    }
    function setBackgroundInvisible(type) {
        underlayType = type === "checkerboard" ? "checkerboard" : "native"
        backgroundScene.backgroundState = "transparent"
        sceneDrawsBackground = false
        if (mainCtx)
            mainCtx.setBackgroundInvisible()
    }
    function separateScenes() {
        sceneDrawsBackground = false
        if (mainCtx)
            mainCtx.setBackgroundInvisible()
    }
    function setBackgroundVideo(url) {
        const text = String(url || "")
        if (mainCtx && text !== "" && mainCtx.fileExists(text)) {
            backgroundVideoUrl = text
            backgroundScene.videoSource = text
            backgroundScene.backgroundState = "video"
            separateScenes()
        } else {
            setBackgroundColor("#00FF00")
        }
    }
    function applyBackgroundState(state, values) {
        switch (state) {
        case "image": setBackgroundImage(values.image); break
        case "color": setBackgroundColor(values.color); break
        case "transparent": setBackgroundInvisible(values.underlayType); break
        case "video": setBackgroundVideo(values.video); break
        default: console.warn("unknown background state:", state); return
        }
    }
    function applyStoredBackground() {
        applyBackgroundState(backgroundState, { image: backgroundImageUrl, color: backgroundColor,
                                                underlayType: underlayType, video: backgroundVideoUrl })
    }

    // The window settings a scene brings: each member present is applied. A size that is not
    // positive is ignored, so a damaged file cannot shrink the window to its frame.
    function updateSettings(obj) {
        if (mainWindow) {
            if (obj.width !== undefined && obj.width > 0)
                mainWindow.width = obj.width + mainWindow.frameAdditionalWidth
            if (obj.height !== undefined && obj.height > 0)
                mainWindow.height = obj.height + mainWindow.frameAdditionalHeight
        }
        if (obj.renderWidth !== undefined && obj.renderWidth > 0)
            XWSettings.mainWindow.renderWidth = obj.renderWidth
        if (obj.renderHeight !== undefined && obj.renderHeight > 0)
            XWSettings.mainWindow.renderHeight = obj.renderHeight
        if (obj.renderSizeFixed !== undefined)
            XWSettings.mainWindow.renderSizeFixed = !!obj.renderSizeFixed
        if (typeof obj.backgroundState === "string") {
            applyBackgroundState(obj.backgroundState, obj)
            backgroundState = obj.backgroundState
        }
        // Kept even where the state does not use them, so a later switch finds them.
        if (typeof obj.color === "string") backgroundColor = obj.color
        if (typeof obj.image === "string") backgroundImageUrl = obj.image
        if (typeof obj.video === "string") backgroundVideoUrl = obj.video
        if (typeof obj.underlayType === "string") underlayType = obj.underlayType
    }

    // --- Windows ---
    // Where each window comes from; the windows of parts not in this build are stand-ins named
    // after their type.
    readonly property var windowTypes: ({
        modelList: "ModelListWindow", background: "BackgroundWindow", ai: "AiWindow",
        effect: "EffectWindow", collaboration: "CollaborationJoinWindow", itemList: "ItemListWindow",
        sceneObjectList: "SceneObjectListWindow", motionList: "MotionListWindow",
        parameter: "ParameterSettingWindow", scene: "SceneWindow", itemParameter: "ParameterSettingWindow",
        itemMotion: "MotionListWindow", update: "UpdateWindow", account: "AccountManagementWindow",
        option: "AppOptionWindow", motionRecorder: "MotionRecorderWindow", plugin: "PluginWindow",
        script: "ScriptWindow", morvex: "MorvexWindow", about: "AboutWindow"
    })
    readonly property var windowUrls: ({
        modelList: "qrc:/qml/model_list/ModelListWindow.qml",
        itemList: "qrc:/qml/item_list/ItemListWindow.qml",
        scene: "qrc:/qml/SceneWindow.qml",
        sceneObjectList: "qrc:/qml/scene_object_list/SceneObjectListWindow.qml",
        motionList: "qrc:/qml/motion/MotionListWindow.qml",
        itemMotion: "qrc:/qml/motion/MotionListWindow.qml",
        account: "qrc:/qml/account/AccountManagementWindow.qml",
        about: "qrc:/qml/about/AboutWindow.qml",
        parameter: "qrc:/qml/parameter/ParameterSettingWindow.qml",
        itemParameter: "qrc:/qml/parameter/ParameterSettingWindow.qml",
        motionRecorder: "qrc:/qml/motion_recorder/MotionRecorderWindow.qml",
        effect: "qrc:/qml/effect/EffectWindow.qml",
        plugin: "qrc:/qml/plugin/PluginWindow.qml",
        update: "qrc:/qml/update/UpdateWindow.qml",
        background: "qrc:/qml/background/BackgroundWindow.qml",
        ai: "qrc:/qml/ai/AiWindow.qml",
        morvex: "qrc:/qml/morvex/MorvexWindow.qml",
        script: "qrc:/qml/script/ScriptWindow.qml",
        option: "qrc:/qml/app_option/AppOptionWindow.qml",
        collaboration: "qrc:/qml/collaboration/CollaborationJoinWindow.qml"
    })
    function windowProperties(kind) {
        const ctx = mainCtx
        switch (kind) {
        case "scene": return { mainCtx: ctx }
        case "modelList": return { mainCtx: ctx }
        case "itemList": return { mainCtx: ctx }
        case "motionRecorder": return { ctx: ctx ? ctx.motionRecorder : null }
        case "effect": return { backgroundLayerManager: backgroundLayerManager, modelLayerManager: modelLayerManager,
                                overallLayerManager: overallLayerManager, mainCtx: ctx, effectCtx: effectCtx }
        case "sceneObjectList": return { sceneObjectContext: ctx ? ctx.sceneObjectContext : null }
        case "account": return { transientParent: mainWindow }
        case "script": return { ctx: gui ? gui.scriptContext || null : null }
        case "morvex": return { ctx: gui.morvexContext }
        case "option": return { mainWindowGeometry: mainWindow }
        case "collaboration": return { createRoom: true, mainWindow: mainWindow }
        case "background": return { fileExists: (url) => !!root.mainCtx && root.mainCtx.fileExists(url) }
        case "parameter": return { title: qsTr("パラメータ設定 【%1】").arg(ctx && ctx.parameterSettingsContext ? ctx.parameterSettingsContext.modelName || "" : "") }
        case "itemParameter": return { title: qsTr("アイテム パラメータ設定 【%1】").arg(ctx && ctx.itemParameterSettingsContext ? ctx.itemParameterSettingsContext.modelName || "" : "") }
        default: return {}
        }
    }
    function motionWindowTitle(motionCtx, item) {
        const name = motionCtx ? motionCtx.modelName || "" : ""
        return item ? qsTr("アイテム 表情・モーション 【%1】").arg(name) : qsTr("表情・モーション 【%1】").arg(name)
    }
    // The expressions-and-motions windows follow their contexts and the model's name; only the
    // current model's one shows the notice on the use of models when an expression is created.
    function bindMotionWindow(window, item) {
        window.motionContext = Qt.binding(() => root.mainCtx ? (item ? root.mainCtx.itemMotionContext : root.mainCtx.motionContext) : null)
        window.expressionContext = Qt.binding(() => root.mainCtx ? (item ? root.mainCtx.itemExpressionContext : root.mainCtx.expressionContext) : null)
        window.title = Qt.binding(() => root.motionWindowTitle(window.motionContext, item))
        if (!item)
            window.createExpressionButtonClicked.connect(() => root.showModelCopyrightHelp(false, window))
    }
    function createWindow(kind) {
        const url = windowUrls[kind] || "qrc:/qml/main/PlaceholderWindow.qml"
        const component = Qt.createComponent(url)
        const props = windowProperties(kind)
        if (!windowUrls[kind])
            props.typeName = windowTypes[kind]
        const window = component.status === Component.Ready ? component.createObject(mainWindow, props) : null
        if (!window) {
            console.warn("Error creating object", component.errorString())
            return null
        }
        const w = windows
        w[kind] = window
        windows = w
        if (kind === "parameter" || kind === "itemParameter")
            bindParameterWindow(kind, window)
        if (kind === "option") {
            window.mainCtx = Qt.binding(() => root.mainCtx)
            window.timerScreenshotRunning = Qt.binding(() => root.screenshotStart)
        }
        return window
    }
    // A parameter window follows its context, which the main context makes anew for another
    // model. The current model's window also reads the drawables chosen on the stage, and the
    // stage picks drawables while its add popup is open and filters by them.
    function bindParameterWindow(kind, window) {
        const item = kind === "itemParameter"
        const context = () => root.mainCtx ? (item ? root.mainCtx.itemParameterSettingsContext : root.mainCtx.parameterSettingsContext) : null
        window.paramCtx = Qt.binding(context)
        window.title = Qt.binding(() => (item ? qsTr("アイテム パラメータ設定 【%1】") : qsTr("パラメータ設定 【%1】"))
                                  .arg(context() ? context().modelName || "" : ""))
        if (item)
            return
        const setting = window.parameterSetting
        setting.selectedDrawableIds = Qt.binding(() => root.selectedDrawableIds)
        setting.hoveredDrawableId = Qt.binding(() => root.hoveredDrawableId)
        root.selectionEnabledOnParameterEditor = Qt.binding(() => window.visible && setting.addPopup.opened && setting.filterEnabled)
    }
    // Opens a window of this screen: made on first use (placed once by `place`), shown when
    // hidden (centred when `centre`), and raised whenever it is visible, also when `available`
    // is off, so an open window stays reachable.
    function openWindow(kind, available, centre, place) {
        let window = windows[kind] || null
        if (available) {
            if (!window) {
                window = createWindow(kind)
                if (window && place)
                    place(window)
            }
            if (window && !window.visible) {
                if (centre)
                    XWFunctions.putInCenter(window, mainWindow)
                window.show()
            }
        }
        if (window && window.visible) {
            window.show()
            window.raise()
            window.requestActivate()
        }
        return window
    }
    function rightOf(window, dy, fullHeight) {
        if (!mainWindow)
            return
        if (fullHeight)
            window.height = mainWindow.height - 30
        window.x = mainWindow.x + mainWindow.width - Math.max(window.minimumWidth || 0, window.width)
        window.y = mainWindow.y + dy
    }
    // Beside the main window where its screen has room: right of it, else left of it; on a
    // screen too small for either, inside its right edge.
    function besideMainWindow(window, dy, fullHeight) {
        rightOf(window, dy, fullHeight)
        const screen = mainWindow ? mainWindow.screen : null
        if (!screen)
            return
        const width = Math.max(window.minimumWidth || 0, window.width)
        if (mainWindow.x + mainWindow.width + width <= screen.virtualX + screen.width)
            window.x = mainWindow.x + mainWindow.width
        else if (mainWindow.x - width >= screen.virtualX)
            window.x = mainWindow.x - width
    }
    function showModelListWindow() { openWindow("modelList", modelListWindowAvailable, true, prepareModelList) }
    // A new model list shows both libraries as they are now, with a model already selected.
    function prepareModelList(window) {
        for (const library of [gui.registeredModelContext, gui.registeredAiModelContext]) {
            if (library && library.list)
                library.list.reload()
        }
        if (typeof window.selectFirstModel === "function")
            window.selectFirstModel()
    }
    function showBackgroundWindow() {
        const window = windows.background || null
        if (backgroundWindowAvailable && window && !window.visible)
            prepareBackgroundWindow(window)
        openWindow("background", backgroundWindowAvailable, true, (w) => {
            bindBackgroundWindow(w)
            prepareBackgroundWindow(w)
        })
    }
    // The window opens on what the stage shows now, which its Cancel puts back.
    function prepareBackgroundWindow(window) {
        const state = backgroundScene.backgroundState
        window.state = state
        window.lastState = state
        switch (state) {
        case "image":
            window.lastSource = backgroundImageUrl
            window.select(backgroundImageUrl)
            break
        case "color":
            window.selectedColor = backgroundColor
            window.lastSource = backgroundColor
            break
        case "transparent":
            window.selectedUnderlayType = underlayType === "checkerboard" ? "checkerboard" : ""
            window.lastSource = window.selectedUnderlayType
            break
        case "video":
            window.lastSource = backgroundVideoUrl
            window.select(backgroundVideoUrl)
            break
        default:
            console.warn("unknown background state:", state)
        }
    }
    function bindBackgroundWindow(window) {
        window.title = Qt.binding(() => qsTr("背景設定 【%1】").arg(root.mainCtx ? root.mainCtx.modelName : ""))
        window.selected.connect(() => root.applyChosenBackground(window))
        backgroundScene.videoDetached.connect(() => window.cleanRemoveVideoList())
    }
    function applyChosenBackground(window) {
        switch (window.state) {
        case "image": setBackgroundImage(window.selectedPath); break
        case "color": setBackgroundColor(window.selectedColor); break
        case "transparent": setBackgroundInvisible(window.selectedUnderlayType); break
        case "video": setBackgroundVideo(window.selectedPath); break
        default: console.warn("unknown background state:", window.state); return
        }
        // What the stage shows, also when a missing file made it fall back to a colour.
        backgroundState = backgroundScene.backgroundState
    }
    function showAiWindow() { openWindow("ai", true, true) }
    function showEffectWindow() {
        const window = openWindow("effect", effectWindowAvailable, false, (w) => besideMainWindow(w, 30, true))
        if (window)
            showModelCopyrightHelp(false, window)
    }
    // The join window is made once; after a start the room window it opened becomes this
    // screen's collaboration window, and the join window comes back for the next room.
    property var collaborationJoinWindow: null
    function showCollaborationWindow() {
        if (collaborationWindowAvailable) {
            if (collaborationJoinWindow && typeof collaborationJoinWindow.startSession === "function")
                collaborationJoinWindow.startSession()
            if (collaboration && typeof collaboration.startSession === "function")
                collaboration.startSession()
            if (collaborationJoinWindow && windows.collaboration !== collaborationJoinWindow) {
                const w = windows
                w.collaboration = collaborationJoinWindow
                windows = w
            }
        }
        const window = openWindow("collaboration", collaborationWindowAvailable, true)
        if (window && !collaborationJoinWindow && window.roomWindowOpened !== undefined) {
            collaborationJoinWindow = window
            window.roomWindowOpened.connect((roomWindow) => {
                const w = root.windows
                w.collaboration = roomWindow
                root.windows = w
            })
        }
    }
    // The item list sits at the main window's right edge; a placed item shows the scene's objects.
    function showItemListWindow() {
        openWindow("itemList", itemListWindowAvailable, false, (w) => {
            rightOf(w, 30, false)
            w.itemAdded.connect(() => root.showSceneObjectListWindow())
        })
    }
    function showSceneObjectListWindow() {
        openWindow("sceneObjectList", sceneObjectListWindowAvailable, true, bindSceneObjectList)
    }
    // The item management window's list: the current model, and the item buttons that make an
    // item current and open its parameter or motion window.
    function bindSceneObjectList(window) {
        const list = window.sceneObjectList
        if (!list)
            return
        list.currentModelId = Qt.binding(() => root.mainCtx ? root.mainCtx.currentModelId : -1)
        const openItemWindow = function (kind, id, place) {
            if (!root.mainCtx)
                return
            root.mainCtx.setCurrentItemModelId(id)
            root.openWindow(kind, true, true, place)
        }
        list.itemTrackingWindowButtonClicked.connect((id) => openItemWindow("itemParameter", id))
        list.itemMotionWindowButtonClicked.connect((id) => openItemWindow("itemMotion", id, (w) => root.bindMotionWindow(w, true)))
        // The drawable editor searches what is picked on the stage, and while it searches the
        // stage picks drawables. Editing a model's drawables is an edit of the model: its notice
        // shows whenever the editor opens, the first time even when the user turned it off.
        const editor = window.drawableEditor
        if (!editor)
            return
        editor.selectedDrawableIds = Qt.binding(() => root.selectedDrawableIds)
        editor.hitDrawableIds = Qt.binding(() => root.hitDrawableIds)
        root.selectionEnabledOnDrawableEditor = Qt.binding(() => editor.searchMode)
        editor.visibleChanged.connect(() => {
            if (!editor.visible)
                return
            root.showModelCopyrightHelp(root.firstUseDrawableEditor, window)
            root.firstUseDrawableEditor = false
        })
    }
    function showMotionListWindow() {
        openWindow("motionList", motionListWindowAvailable, false, (w) => { rightOf(w, 30, true); bindMotionWindow(w, false) })
    }
    function showParameterWindow() { openWindow("parameter", parameterWindowAvailable, true) }
    function showSceneWindow() { openWindow("scene", true, true) }
    // The settings menu's windows.
    function showSettingsWindow(kind) {
        const window = openWindow(kind, true, true, kind === "update" ? placeUpdateWindow : null)
        settingsMenu.close()
        if (kind === "plugin" || kind === "script")
            showModelCopyrightHelp(false, window)
    }

    // The update window belongs to the main window unless it was given an owner. Skipping
    // remembers the announced version, so the window no longer opens by itself for it; updating
    // arms the maintenance tool's updater and quits, so the tool starts as the program ends.
    function placeUpdateWindow(window) {
        if (!window.transientParent)
            window.transientParent = mainWindow
        window.skipButtonClicked.connect(() => {
            XWSettings.updateWindow.skipVersion = gui.updaterContext ? gui.updaterContext.latestVersion : ""
            window.close()
        })
        window.updateButtonClicked.connect(() => {
            if (Qt.platform.os === "osx") {
                if (gui.updaterContext)
                    gui.updaterContext.installUpdate()
                window.close()
                return
            }
            if (!mainCtx)
                return
            if (mainCtx.maintenanceTool)
                mainCtx.maintenanceTool.setupUpdate()
            mainCtx.quit()
        })
    }
    // A newer version opens the update window by itself, unless the user skipped that version.
    property bool settingsMenuReady: false
    function openUpdateWindowOnNews() {
        const updater = gui.updaterContext
        if (!updater || !updater.latestVersionAvailable || XWSettings.updateWindow.skipVersion === updater.latestVersion)
            return
        openWindow("update", true, true, placeUpdateWindow)
    }
    Connections {
        target: root.gui.updaterContext || null
        ignoreUnknownSignals: true
        function onLatestVersionAvailableChanged() {
            if (!root.settingsMenuReady) {
                console.log("Update window component is not ready. Failed to open.")
                return
            }
            root.openUpdateWindowOnNews()
        }
    }

    // The notice belongs to the window that brought it (the main window where none did), so the
    // window manager keeps it above that window, which was raised and activated just before.
    function showModelCopyrightHelp(force, owner) {
        if (modelCopyrightHelpDisabled && !force)
            return
        if (!copyrightHelpWindow) {
            const component = Qt.createComponent("qrc:/qml/main/ModelCopyrightHelpWindow.qml")
            copyrightHelpWindow = component.status === Component.Ready ? component.createObject(mainWindow) : null
            if (!copyrightHelpWindow) {
                console.warn("Error creating object", component.errorString())
                return
            }
            copyrightHelpWindow.disabledNextTime = modelCopyrightHelpDisabled
            copyrightHelpWindow.disabledNextTimeChanged.connect(() => root.modelCopyrightHelpDisabled = copyrightHelpWindow.disabledNextTime)
        }
        const above = owner || mainWindow
        if (copyrightHelpWindow.visible && copyrightHelpWindow.transientParent !== above)
            copyrightHelpWindow.hide()
        copyrightHelpWindow.transientParent = above
        if (!copyrightHelpWindow.visible)
            XWFunctions.putInCenter(copyrightHelpWindow, mainWindow)
        copyrightHelpWindow.show()
        copyrightHelpWindow.raise()
    }

    // --- Reset questions ---
    // The question opens in front of the program's window the key was pressed in (a question
    // asked again from an earlier one takes that one's place).
    function askReset(all) {
        if (!mainCtx)
            return
        if (!all && !XWSettings.mainWindow.resetModelNotice) {
            mainCtx.reset()
            return
        }
        const focused = gui.input ? gui.input.focusWindow : null
        let owner = focused && focused !== resetDialog ? focused : (resetDialog ? resetDialog.transientParent : null)
        if (!owner)
            owner = mainWindow
        console.info("[Main] reset question", all ? "(all)" : "(selected)", "over", owner.title)
        if (resetDialog)
            resetDialog.destroy()
        const component = Qt.createComponent("qrc:/qml/component/XWDialog.qml")
        resetDialog = component.status === Component.Ready ? component.createObject(mainWindow, {
            transientParent: owner,
            title: qsTr("位置、拡縮、回転のリセット"),
            mainText: all ? qsTr("モデルに追従しているアイテムを除く、すべてのモデル/アイテムの位置をリセットします。\nよろしいですか？")
                          : qsTr("選択されたモデル/アイテムの位置をリセットします。") + "\n" + qsTr("よろしいですか？"),
            rejectVisible: false,
            nodisplayVisible: !all
        }) : null
        if (!resetDialog) {
            console.warn("Error creating object", component.errorString())
            return
        }
        const dialog = resetDialog
        dialog.accepted.connect(() => {
            if (all) {
                root.mainCtx.resetAll()
            } else {
                XWSettings.mainWindow.resetModelNotice = !dialog.nodisplay
                root.mainCtx.reset()
            }
        })
        XWFunctions.putInCenter(dialog, owner)
        dialog.show()
        dialog.raise()
    }

    // --- Screenshots ---
    function screenshotSeconds() {
        const t = optionCtx ? optionCtx.screenshotTimer : undefined
        return t === undefined || t === null ? 3 : t
    }
    function screenshotWithTimer(quick) {
        if (!mainCtx)
            return
        const t = screenshotSeconds()
        screenshotStart = t !== 0
        if (!quick)
            requested = true
        screenshotTimer.request(t, function () {
            if (root.mainCtx) {
                if (quick)
                    root.mainCtx.quickCaptureImage()
                else
                    root.mainCtx.captureImage()
            }
            root.screenshotStart = false
        })
    }
    function showScreenshot(path) {
        if (!requested)
            return
        if (!screenshotWindow) {
            const component = Qt.createComponent("qrc:/qml/screenshot/ScreenshotWindow.qml")
            screenshotWindow = component.status === Component.Ready ? component.createObject(mainWindow, { mainCtx: mainCtx }) : null
            if (!screenshotWindow) {
                console.warn("Error creating object", component.errorString())
                return
            }
        }
        if (screenshotWindow.path !== "" && mainCtx)
            mainCtx.removeCaptureImage(screenshotWindow.path)
        requested = false
        screenshotWindow.path = path
        if (!screenshotWindow.visible)
            XWFunctions.putInCenter(screenshotWindow, mainWindow)
        screenshotWindow.show()
        screenshotWindow.raise()
        screenshotWindow.requestActivate()
    }

    // --- Model strip ---
    function selectNextModel() {
        const list = mainCtx && mainCtx.sceneModelContext ? mainCtx.sceneModelContext.list : null
        const n = list ? list.rowCount() : 0
        if (n <= 1)
            return
        let last = -1
        for (let i = 0; i < n; ++i) {
            if (list.data(list.index(i, 0), Qt.UserRole + 2))
                last = i
        }
        const next = (last + 1) % n
        list.setData(list.index(next, 0), true, Qt.UserRole + 2)
    }

    // --- Menus sliding away ---
    function toggleMenus() { menuVisible = !menuVisible }
    // 0 with the menus shown, 1 with them hidden; they slide between in 200 ms.
    property real menuSlide: menuVisible ? 0 : 1
    Behavior on menuSlide { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    mainMenu.x: 6 - menuSlide * 68
    quickButtons.anchors.rightMargin: 16 - menuSlide * (quickButtons.width + 20)
    modelStrip.anchors.bottomMargin: 10 - menuSlide * (modelStrip.height + 10)

    // --- The effect stacks follow the scene's three targets ---
    readonly property var effectCtx: mainCtx ? mainCtx.effectContext : null
    backgroundLayerManager.cpp: effectCtx ? effectCtx.backgroundEffect : null
    modelLayerManager.cpp: effectCtx ? effectCtx.modelEffect : null
    overallLayerManager.cpp: effectCtx ? effectCtx.overallEffect : null
    // A still background under its colour correction alone is drawn with it into a texture of its
    // own, drawn again only when it changes, and each frame shows that texture: the correction
    // costs no pass a frame. A video or a shader layer (some move, some take the models' picture)
    // draws every frame as before, with no texture between, and nothing behind draws nothing.
    readonly property bool backgroundStackStill: {
        const fx = effectCtx ? effectCtx.backgroundEffect : null
        const shown = backgroundScene.shownLayer
        if (!fx || !fx.colorCorrection.enabled || (shown !== "image" && shown !== "color"))
            return false
        return !fx.shaderEffect.enabled || fx.shaderEffect.list.length === 0
    }
    backgroundLayerManager.layer.enabled: backgroundStackStill
    // Over that kept background, a model stack that draws nothing but its correction is drawn with
    // it in one pass, reading the scene's own texture (with the whole picture's correction where
    // that stack holds nothing else), unless a layer of the whole picture reads the model stack's
    // picture (which the composition leaves undrawn).
    readonly property bool modelStackRead: overallLayerManager.layerList.some(l => l.copyRequestList.indexOf("model") >= 0)
    correctionComposed: backgroundStackStill && !!modelLayerManager.correctionLayer && !modelStackRead
                        && modelSceneCopy.children.length > 0

    // --- Stage layout ---
    underlay.visible: backgroundScene.backgroundState === "transparent" && underlayType === "checkerboard"
    // With an effect of the background or the models on, the effect context takes the picture out
    // of the scene's renderer so the background stack draws it; the window's layer shows it then,
    // whichever came first at a start.
    backgroundScene.covered: sceneDrawsBackground && !effectSeparatesBackground()
    renderBars.visible: renderSizeFixed
    scaledArea.width: renderSizeFixed ? Math.round(renderSettings.renderWidth / dpr) : width
    scaledArea.height: renderSizeFixed ? Math.round(renderSettings.renderHeight / dpr) : height
    scaledArea.scale: renderSizeFixed && scaledArea.width > 0 && scaledArea.height > 0
        ? (width / height > scaledArea.width / scaledArea.height ? height / scaledArea.height : width / scaledArea.width) : 1
    scaledArea.x: (width - scaledArea.width) / 2
    scaledArea.y: (height - scaledArea.height) / 2
    scaledArea.layer.enabled: renderSizeFixed
    scaledArea.layer.smooth: true
    scaledArea.layer.mipmap: true
    scaledArea.layer.samples: 4

    itemHighlight.visible: !!mainCtx && mainCtx.highlightObject !== ""
    itemHighlight.scale: renderSizeFixed ? 1 / dpr : 1
    itemHighlight.transformOrigin: Item.TopLeft
    drawableHighlight.visible: drawableSelectionEnabled
    drawableHighlight.scale: renderSizeFixed ? 1 / dpr : 1
    drawableHighlight.transformOrigin: Item.TopLeft
    hoverHighlight.visible: drawableSelectionEnabled
    hoverHighlight.scale: renderSizeFixed ? 1 / dpr : 1
    hoverHighlight.transformOrigin: Item.TopLeft

    canvasMouseArea.mainCtx: mainCtx
    canvasMouseArea.scriptCtx: gui.scriptContext || null
    canvasMouseArea.locked: locked
    canvasMouseArea.drawableSelectionEnabled: drawableSelectionEnabled
    canvasMouseArea.feedsMouseTracking: !XWSettings.parameterWindow.displayBased
    canvasMouseArea.onMenuToggleRequested: toggleMenus()

    Timer {
        interval: 33
        repeat: true
        running: root.itemHighlight.visible
        onTriggered: root.itemHighlightPath.path = root.mainCtx ? root.mainCtx.highlightPolygonEdgesSvg() : ""
        onRunningChanged: if (!running) root.itemHighlightPath.path = ""
    }
    Timer {
        interval: 33
        repeat: true
        running: root.drawableSelectionEnabled
        onTriggered: {
            const ctx = root.mainCtx
            if (!ctx)
                return
            const targets = root.selectedDrawableIds
            root.drawableHighlightPath.path = targets.length > 0 ? ctx.highlightDrawablesSvg(targets) : ""
            const hover = root.hoveredDrawableId
            root.hoverHighlightPath.path = hover === "" || targets.indexOf(hover) >= 0 ? "" : ctx.highlightDrawableSvg(hover)
        }
        onRunningChanged: if (!running) { root.drawableHighlightPath.path = ""; root.hoverHighlightPath.path = "" }
    }
    SequentialAnimation {
        running: root.drawableSelectionEnabled && root.drawableHighlightPath.path !== ""
        loops: Animation.Infinite
        ColorAnimation { target: root.drawableHighlightShape; property: "fillColor"; to: "#44ffffff"; duration: 500; easing.type: Easing.InOutQuad }
        ColorAnimation { target: root.drawableHighlightShape; property: "fillColor"; to: "#44ff0000"; duration: 500; easing.type: Easing.InOutQuad }
    }
    // The pointer over the chosen display feeds tracking while the parameters follow the display.
    Timer {
        interval: 16
        repeat: true
        running: !!root.mainCtx && XWSettings.parameterWindow.displayBased
        onTriggered: {
            const screens = Qt.application.screens
            const screen = screens[XWSettings.parameterWindow.displayIndex] || screens[0]
            if (!screen || screen.width <= 0 || screen.height <= 0)
                return
            const pos = root.mainCtx.cursorPos()
            const fx = Math.min(1, Math.max(0, (pos.x - screen.virtualX) / screen.width))
            const fy = Math.min(1, Math.max(0, (pos.y - screen.virtualY) / screen.height))
            root.mainCtx.setNormalizedMouseX(-1 + 2 * fx)
            root.mainCtx.setNormalizedMouseY(1 - 2 * fy)
        }
    }

    dropArea.mainCtx: mainCtx

    // --- Main menu ---
    aiButtonShown: !!mainCtx && mainCtx.sceneHasAiModel
    aiButton.onClicked: showAiWindow()
    modelListButton.enabled: modelListWindowAvailable
    modelListButton.notify: !!gui.registeredModelContext && !!gui.registeredModelContext.hasNewModel
    modelListButton.onClicked: showModelListWindow()
    readonly property var cameraCtx: mainCtx ? mainCtx.cameraContext : null
    readonly property bool cameraButtonEnabled: !!mainCtx && (!mainCtx.hasModel || mainCtx.hasLocalModel) && !mainCtx.currentModelIsAi
    cameraButton.opacity: cameraButtonEnabled ? 1 : 0.3
    cameraButton.enabled: cameraButtonEnabled
    // The tracking source's picture, in its active form while the camera menu is open and its
    // hover form under the pointer.
    readonly property string cameraButtonPicture: {
        const c = cameraCtx
        if (c && (c.usingWebCamera || (c.usingHandTracking && !c.usingMobileNetwork && !c.usingCollaborationNetwork)))
            return "webcam"
        if (c && c.usingMobileNetwork && !c.mobileWaiting)
            return "phone"
        if (c && c.usingCollaborationNetwork)
            return "people"
        return "no_camera"
    }
    cameraButton.imageSource: "qrc:/qml/images/camera/" + cameraButtonPicture
        + (cameraMenu.opened ? "_active" : cameraButton.hovered && cameraButton.enabled ? "_hover" : "") + ".svg"
    cameraButton.borderColor: cameraMenu.opened ? XWStyle.lightThemeColor : "transparent"
    // The tip would lie over the menu it opens.
    cameraButton.toolTipHidden: cameraMenu.opened
    cameraButton.onClicked: {
        if (root.cameraCtx && root.cameraCtx.otherUserModel)
            return
        cameraMenu.open()
    }
    backgroundButton.enabled: backgroundWindowAvailable
    backgroundButton.notify: !!gui.backgroundContext && !!gui.backgroundContext.hasNewBackground
    backgroundButton.onClicked: showBackgroundWindow()
    effectButton.enabled: effectWindowAvailable
    effectButton.notify: !!mainCtx && !!mainCtx.effectContext && !!mainCtx.effectContext.hasNewEffect
    effectButton.onClicked: {
        if (mainCtx && mainCtx.effectContext && mainCtx.effectContext.hasNewEffect !== undefined)
            mainCtx.effectContext.hasNewEffect = false
        showEffectWindow()
    }
    collaborationButton.enabled: collaborationWindowAvailable || collaborationWindowVisible
    collaborationButton.onClicked: showCollaborationWindow()
    itemListButton.enabled: itemListWindowAvailable
    itemListButton.notify: {
        const items = gui.registeredItemContext
        return !!items && (!!items.hasNewVexaloItem || !!items.hasNewAnimatedItem || !!items.hasNewStillItem)
    }
    itemListButton.onClicked: showItemListWindow()
    sceneObjectListButton.enabled: sceneObjectListWindowAvailable
    sceneObjectListButton.onClicked: showSceneObjectListWindow()
    motionListButton.enabled: motionListWindowAvailable
    motionListButton.onClicked: showMotionListWindow()
    parameterButton.enabled: parameterWindowAvailable
    parameterButton.onClicked: showParameterWindow()
    settingsButton.notify: !!gui.updaterContext && !!gui.updaterContext.latestVersionAvailable
    settingsButton.toolTipHidden: settingsMenu.opened
    settingsButton.onClicked: settingsMenu.open()

    // --- Quick buttons ---
    sceneButton.onClicked: showSceneWindow()
    screenshotButton.onClicked: screenshotWithTimer(false)
    saveButton.enabled: !!mainCtx && (!mainCtx.hasModel || mainCtx.hasLocalModel)
    saveButton.onClicked: mainCtx.saveVizaSettings()
    helpButton.onClicked: Qt.openUrlExternally(qsTr("https://docs.orvena.example/viza/help"))
    lockButton.imageSource: locked ? "qrc:/qml/images/lock-solid.svg" : "qrc:/qml/images/unlock-solid.svg"
    lockButton.imageColor: locked ? XWStyle.lockedColor : XWStyle.menuIconColor
    lockButton.borderColor: locked ? XWStyle.lockedColor : "transparent"
    lockButton.onClicked: locked = !locked

    modelStrip.sceneModelCtx: mainCtx ? mainCtx.sceneModelContext : null
    modelStrip.locked: locked
    banner.mainCtx: mainCtx
    tipsOverlay.invisibleNextTime: tipsInvisible
    tipsOverlay.onInvisibleNextTimeChanged: tipsInvisible = tipsOverlay.invisibleNextTime

    // The camera menu, to the right of the main menu and aligned with its top. Its contents
    // (a submenu of devices per kind) are made when it first opens and kept from then on.
    XWPopup {
        id: cameraMenu
        objectName: "trackingPopup"
        x: root.mainMenu.x + root.mainMenu.width + 8
        y: root.mainMenu.y
        width: 260
        height: cameraSettings.item ? cameraSettings.item.implicitHeight : 0
        modal: false
        onAboutToShow: cameraSettings.active = true
        Loader {
            id: cameraSettings
            anchors.fill: parent
            active: false
            sourceComponent: CameraSettings {
                objectName: "cameraSettings"
                mainCtx: root.mainCtx
                mainWindow: root.mainWindow
                onClose: cameraMenu.close()
                onLipSyncSettingsRequested: {
                    const w = root.openWindow("parameter", root.parameterWindowAvailable, true)
                    if (w && typeof w.showLipsyncSettings === "function")
                        w.showLipsyncSettings()
                }
            }
        }
    }
    Connections {
        target: root.cameraCtx
        ignoreUnknownSignals: true
        function onIsOtherUserModelChanged(value) { if (value) cameraMenu.close() }
    }

    // The settings and others menu, to the right of the main menu and aligned with its bottom.
    XWMenu {
        id: settingsMenu
        objectName: "settingsMenu"
        x: root.mainMenu.x + root.mainMenu.width + 8
        y: root.mainMenu.y + root.mainMenu.height - implicitHeight
        onClosed: helpMenu.close()
        // A version announced before now is looked at once the screen has settled.
        Component.onCompleted: {
            root.settingsMenuReady = true
            Qt.callLater(root.openUpdateWindowOnNews)
        }
        XWMenuItem { objectName: "updateMenuItem"; text: qsTr("アップデート"); onHoveredChanged: if (hovered) helpMenu.close(); onClicked: root.showSettingsWindow("update") }
        XWMenuItem { objectName: "accountMenuItem"; text: qsTr("orvena アカウント"); onHoveredChanged: if (hovered) helpMenu.close(); onClicked: root.showSettingsWindow("account") }
        XWMenuItem { objectName: "optionMenuItem"; text: qsTr("オプション"); onHoveredChanged: if (hovered) helpMenu.close(); onClicked: root.showSettingsWindow("option") }
        XWMenuItem { objectName: "motionRecorderMenuItem"; text: qsTr("アニメーションデータ作成"); onHoveredChanged: if (hovered) helpMenu.close(); onClicked: root.showSettingsWindow("motionRecorder") }
        // The entry always opens the plug-in window; its icon tells whether the server runs.
        XWMenuItem {
            objectName: "pluginMenuItem"
            text: qsTr("プラグイン")
            iconSource: "qrc:/qml/images/camera/puzzle.svg"
            iconColor: root.gui.apiPluginContext && root.gui.apiPluginContext.listening ? XWStyle.menuIconColor : XWStyle.disabledTextColor
            onHoveredChanged: if (hovered) helpMenu.close()
            onClicked: root.showSettingsWindow("plugin")
        }
        XWMenuItem {
            objectName: "scriptMenuItem"
            text: qsTr("スクリプト")
            iconSource: "qrc:/qml/images/script.svg"
            iconColor: root.gui.scriptContext && root.gui.scriptContext.scriptEnabled ? XWStyle.mainTextColor : XWStyle.disabledTextColor
            onHoveredChanged: if (hovered) helpMenu.close()
            onClicked: root.showSettingsWindow("script")
        }
        XWMenuItem {
            objectName: "morvexMenuItem"
            text: qsTr("Morvex 連携")
            iconSource: "qrc:/qml/images/main/editor_link.svg"
            iconColor: root.gui.morvexContext && root.gui.morvexContext.active ? XWStyle.menuIconColor : XWStyle.disabledTextColor
            onHoveredChanged: if (hovered) helpMenu.close()
            onClicked: root.showSettingsWindow("morvex")
        }
        XWMenuItem {
            id: helpEntry
            objectName: "helpMenuItem"
            text: qsTr("ヘルプ")
            onHoveredChanged: if (hovered) helpMenu.open()
            onClicked: helpMenu.open()
        }
    }
    XWMenu {
        id: helpMenu
        objectName: "helpMenu"
        x: settingsMenu.x + settingsMenu.width + 4
        y: settingsMenu.y + settingsMenu.height - implicitHeight
        width: 210
        closePolicy: XWMenu.CloseOnEscape
        function closeBoth() { helpMenu.close(); settingsMenu.close() }
        XWMenuItem { text: qsTr("orvena VIZAについて"); onClicked: { root.openWindow("about", true, true); helpMenu.closeBoth() } }
        XWMenuItem { text: qsTr("簡易機能説明を表示する"); onClicked: { root.tipsOverlay.visible = !root.tipsOverlay.visible; helpMenu.closeBoth() } }
        XWMenuSeparator {}
        XWMenuItem { text: qsTr("チュートリアル"); onClicked: { Qt.openUrlExternally(qsTr("https://docs.orvena.example/viza/tutorial")); helpMenu.closeBoth() } }
        XWMenuItem { text: qsTr("画面説明"); onClicked: { Qt.openUrlExternally(qsTr("https://docs.orvena.example/viza/manual")); helpMenu.closeBoth() } }
        XWMenuItem {
            text: qsTr("お問い合わせ")
            onClicked: {
                if (root.gui.aboutContext)
                    root.gui.aboutContext.openSupport()
                helpMenu.closeBoth()
            }
        }
    }

    // --- Reactions ---
    Connections {
        target: root.mainCtx
        ignoreUnknownSignals: true
        function onScreenshotCaptured(path) { root.showScreenshot(path) }
        function onCurrentModelIsLocalChanged() {
            if (root.mainCtx && !root.mainCtx.currentModelIsLocal && root.windows.parameter)
                root.windows.parameter.close()
        }
        // The chat opens by itself when the user puts an AI character into the scene, not over
        // the character of a scene restored at start; it goes with the character.
        function onAiModelChosen() {
            Qt.callLater(function () {
                if (root.mainCtx && root.mainCtx.sceneHasAiModel)
                    root.showAiWindow()
            })
        }
        function onSceneHasAiModelChanged() {
            Qt.callLater(function () {
                if (root.mainCtx && !root.mainCtx.sceneHasAiModel && root.windows.ai)
                    root.windows.ai.close()
            })
        }
        function onStayOnTopChanged(value) {
            if (!root.mainWindow)
                return
            root.mainWindow.flags = value ? root.mainWindow.flags | Qt.WindowStaysOnTopHint
                                          : root.mainWindow.flags & ~Qt.WindowStaysOnTopHint
        }
    }
    Connections {
        target: root.mainCtx ? root.mainCtx.sceneContext : null
        ignoreUnknownSignals: true
        // A scene shortcut, whether or not this window is active.
        function onSceneActionTriggered(path) {
            const sceneWindow = root.windows.scene
            if (sceneWindow)
                sceneWindow.applyScene(path)
            else
                root.mainCtx.sceneContext.applyScene(path)
        }
        function onRequestUpdateSettings(obj) { root.updateSettings(obj) }
    }
    // The application's shortcuts reach only the active main window.
    Connections {
        target: root.shortcuts
        ignoreUnknownSignals: true
        enabled: !!root.mainWindow && root.mainWindow.active && !!root.mainCtx
        function onScreenshotExecuted() { root.screenshotWithTimer(true) }
        function onRecordExecuted() {
            if (root.finalizing)
                return
            // The recording commands come with the recorder; without them the key does nothing.
            const name = root.recording ? "stopRecord" : "startRecord"
            if (typeof root.mainCtx[name] === "function")
                root.mainCtx[name]()
        }
        function onResetModelExecuted() { if (!root.locked) root.askReset(false) }
        function onResetSceneExecuted() { root.askReset(true) }
        function onSelectNextModelExecuted() { root.selectNextModel() }
        function onOpenModelWindowExecuted() { root.showModelListWindow() }
        function onOpenBackgroundWindowExecuted() { root.showBackgroundWindow() }
        function onOpenEffectWindowExecuted() { root.showEffectWindow() }
        function onOpenCollabWindowExecuted() { root.showCollaborationWindow() }
        function onOpenItemWindowExecuted() { root.showItemListWindow() }
        function onOpenSceneObjWindowExecuted() { root.showSceneObjectListWindow() }
        function onOpenMotionExpWindowExecuted() { root.showMotionListWindow() }
        function onOpenParameterWindowExecuted() { root.showParameterWindow() }
        function onOpenSceneWindowExecuted() { root.showSceneWindow() }
        function onOpenCameraWindowExecuted() {
            cameraSettings.active = true
            cameraSettings.item.openCameraWindow()
        }
        function onOpenAccountWindowExecuted() { root.showSettingsWindow("account") }
        function onOpenOptionWindowExecuted() { root.showSettingsWindow("option") }
        function onOpenPluginWindowExecuted() { root.showSettingsWindow("plugin") }
        function onOpenScriptWindowExecuted() { root.showSettingsWindow("script") }
        function onOpenMorvexWindowExecuted() { root.showSettingsWindow("morvex") }
    }

    // The model editor's export notice: only the window of the current scene asks, and a newer
    // export replaces a question still open.
    function showMorvexCopyDialog(filePath, overwrite) {
        const link = gui.morvexContext
        if (XWSettings.morvexCopyDialog) {
            XWSettings.morvexCopyDialog.destroy()
            XWSettings.morvexCopyDialog = null
        }
        const component = Qt.createComponent("qrc:/qml/morvex/CopyDialog.qml")
        const dialog = component.status === Component.Ready
                       ? component.createObject(null, { filePath: filePath, overwrite: overwrite }) : null
        if (!dialog) {
            console.warn("Error creating object", component.errorString())
            return
        }
        if (link)
            dialog.accepted.connect((path) => link.importFile(path))
        XWSettings.morvexCopyDialog = dialog
        XWFunctions.putInCenter(dialog)
        dialog.show()
    }
    Connections {
        target: root.gui.morvexContext || null
        ignoreUnknownSignals: true
        function onModelExported(filePath, overwrite) {
            if (root.mainCtx && root.gui.currentMainContext() === root.mainCtx)
                root.showMorvexCopyDialog(filePath, overwrite)
        }
    }

    Component.onCompleted: {
        if (mainCtx) {
            mainCtx.createRhiTextureItem(modelScene, modelSceneCopy)
            mainCtx.setRenderSizeFixed(renderSizeFixed)
        }
        const scripts = gui.scriptContext
        if (scripts && typeof scripts.onCompleteLayer === "function")
            scripts.onCompleteLayer(scriptLayer)
        applyStoredBackground()
    }
    onRenderSizeFixedChanged: if (mainCtx) mainCtx.setRenderSizeFixed(renderSizeFixed)
    Component.onDestruction: {
        for (const kind in windows) {
            if (windows[kind])
                windows[kind].destroy()
        }
        if (screenshotWindow)
            screenshotWindow.destroy()
        if (copyrightHelpWindow)
            copyrightHelpWindow.destroy()
        if (resetDialog)
            resetDialog.destroy()
    }
}
