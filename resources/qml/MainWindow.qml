import QtQuick
import Qt.labs.settings
import XWContext as App
import "component"
import "window"
import "main"

// One scene's window: the main screen over its context, its size and position kept between
// runs, the questions about unsaved files on closing, full screen on the shortcut and, in the
// first window only, the request to send the log of a run that ended abnormally.
XWWindow {
    id: root

    required property string contextId
    required property bool firstWindow
    readonly property var mainCtx: App.VizaGui.contexts ? App.VizaGui.contexts[contextId] || null : null
    // Read once: a window is made only after its context is in the map.
    readonly property var context: mainCtx
    property bool saveCheck: true
    property var saveCheckWindow: null
    property var singleSaveCheckWindow: null
    property var multiSaveCheckWindow: null
    property var crashReportWindow: null
    property bool sizeFixedLifted: false
    property bool wasFullScreen: false

    signal closed()

    title: mainCtx ? mainCtx.sceneName + (mainCtx.sceneEdited ? "*" : "") : "orvena VIZA"
    minimumSize: XWStyle.mainWindowMinimumSize
    sizeFixed: XWSettings.mainWindow.sizeFixed
    width: XWSettings.mainWindow.width + frameAdditionalWidth
    height: XWSettings.mainWindow.height + frameAdditionalHeight
    recording: main.recording
    finalizing: main.finalizing
    // The stage paints the background; the window's colour shows only where nothing does.
    color: "#3a3e46"
    visible: true

    Main {
        id: main
        objectName: "mainScreen"
        anchors.fill: parent
        mainCtx: root.mainCtx
        mainWindow: root
    }

    // What the main screen keeps between runs.
    Settings {
        id: stored
        category: "mainWindow"
        property alias x: root.x
        property alias y: root.y
        property alias color: main.backgroundColor
        property alias image: main.backgroundImageUrl
        property alias video: main.backgroundVideoUrl
        property alias underlayType: main.underlayType
        property alias backgroundState: main.backgroundState
        property alias tipsInvisible: main.tipsInvisible
        property alias locked: main.locked
        property alias modelCopyrightHelpDisabled: main.modelCopyrightHelpDisabled
        property alias firstUseDrawableEditor: main.firstUseDrawableEditor
        property alias imageVisible: main.imageVisible
        property alias colorVisible: main.colorVisible
    }

    function updateSettings(obj) { main.updateSettings(obj) }

    // --- Closing ---
    function createDialog(url, properties) {
        const component = Qt.createComponent(url)
        const dialog = component.status === Component.Ready ? component.createObject(root, properties) : null
        if (!dialog)
            console.warn("Error creating object", component.errorString())
        return dialog
    }
    // Asks about the edited files; true when a question is open and the close must wait.
    function askToSave() {
        const ids = mainCtx.editedVizaSettingsIds()
        if (ids.length === 0)
            return false
        const messages = mainCtx.editedVizaSettingsMessages()
        let answered = false
        const finish = function (dialog) {
            dialog.closing.connect(function () {
                if (!answered && App.VizaGui.account)
                    App.VizaGui.account.cancelLogout()
            })
        }
        const goOn = function () {
            answered = true
            root.saveCheck = false
            Qt.callLater(root.close)
        }
        let dialog = null
        if (ids.length === 1) {
            const main = mainCtx.editedDocument
            dialog = createDialog("qrc:/qml/component/XWDialog.qml", {
                title: qsTr("保存確認"),
                mainText: main ? qsTr("モデルが編集されました。\n閉じる前に\"%1\"の変更を保存しますか？").arg(App.XWShownText.line(mainCtx.modelName))
                               : qsTr("ファイルが編集されました。\n閉じる前に\"%1\"を保存しますか？").arg(App.XWShownText.line(messages[0] || "")),
                mainTextFormat: Text.PlainText,
                acceptText: qsTr("保存"),
                rejectText: qsTr("保存しない")
            })
            if (!dialog)
                return false
            dialog.accepted.connect(function () {
                if (main)
                    root.mainCtx.saveVizaSettings()
                else if (ids[0] === -1)
                    console.warn("Failed to save! Invalid ID!!")
                else
                    root.mainCtx.saveMultiVizaSettings([ids[0]])
                goOn()
            })
            dialog.rejected.connect(goOn)
            singleSaveCheckWindow = dialog
        } else {
            dialog = createDialog("qrc:/qml/component/XWMultiCheckDialog.qml", {
                title: qsTr("保存確認"),
                mainText: qsTr("ファイルが編集されました。\n閉じる前に以下のファイルを保存しますか？"),
                items: messages,
                tooltips: mainCtx.editedVizaSettingsFiles(),
                checkList: messages.map(() => true),
                acceptText: qsTr("保存"),
                rejectText: qsTr("保存しない")
            })
            if (!dialog)
                return false
            dialog.accepted.connect(function () {
                const chosen = ids.filter((id, i) => !!dialog.checkList[i])
                if (chosen.length === 0) {
                    console.log("No selection!")
                    return
                }
                root.mainCtx.saveMultiVizaSettings(chosen)
                // Answered before the question closes, so its closing cancels no sign-out.
                goOn()
                dialog.close()
            })
            dialog.rejected.connect(function () { goOn(); dialog.close() })
            dialog.canceled.connect(function () { dialog.close() })
            multiSaveCheckWindow = dialog
        }
        finish(dialog)
        saveCheckWindow = dialog
        XWFunctions.putInCenter(dialog, root)
        dialog.show()
        dialog.raise()
        return true
    }
    onClosing: (close) => {
        if (mainCtx) {
            const collab = App.VizaGui.collaboration
            const collabWindow = main.windows.collaboration
            if (collab && collab.roomUiShowing && collabWindow && collabWindow.visible) {
                if (typeof collabWindow.mainWindowClosing === "function")
                    collabWindow.mainWindowClosing()
                close.accepted = false
                return
            }
            if (saveCheck && mainCtx.hasLocalModel && askToSave()) {
                close.accepted = false
                return
            }
            if (main.windows.collaboration)
                main.windows.collaboration.close()
            if (typeof mainCtx.saveVCamActive === "function")
                mainCtx.saveVCamActive()
            if (mainCtx.vcam)
                mainCtx.vcam.active = false
        }
        root.closed()
    }

    // --- Full screen on the shortcut, only in the active window ---
    function toggleFullScreen() {
        if (visibility !== Window.FullScreen) {
            if (XWSettings.mainWindow.sizeFixed) {
                XWSettings.mainWindow.sizeFixed = false
                sizeFixedLifted = true
            }
            wasFullScreen = true
            showFullScreen()
            return
        }
        showNormal()
        if (sizeFixedLifted) {
            XWSettings.mainWindow.sizeFixed = true
            sizeFixedLifted = false
        }
        if (wasFullScreen) {
            wasFullScreen = false
            Qt.callLater(function () {
                if (root.visibility === Window.Windowed)
                    root.refreshWindowFrame()
            })
        }
    }
    Connections {
        target: App.VizaGui.optionContext ? App.VizaGui.optionContext.generalShortcut : null
        ignoreUnknownSignals: true
        enabled: root.active
        function onMaximizeWindowExecuted() { root.toggleFullScreen() }
    }
    Connections {
        target: root.mainCtx
        ignoreUnknownSignals: true
        function onCloseRequested() { root.close() }
    }

    // --- The crash report question ---
    function showCrashReport() {
        const lines = [
            qsTr("[N000] 前回のセッションでアプリが異常終了しました。"),
            qsTr("調査のため、<font color=\"%1\"><b>エラーログ送信にご協力をお願いします。</b></font>").arg(XWStyle.errorTextColor),
            qsTr("※ログにはシステム情報、デバイス情報、エラー内容のみが含まれます。"),
            qsTr("① ご提供いただいたログ情報は、お問い合わせいただいた不具合の調査目的のみに使用し、契約上の「秘密情報」として適切に管理いたします。"),
            qsTr("② 調査を円滑に進めるため、業務委託先などの第三者にログ情報を開示する場合があります。その際は、当社と同等の秘密保持義務を課し、情報の適正な取扱いを徹底いたします。"),
            qsTr("③ 提供いただいたログ情報およびそれに得られた調査結果について、個人が特定されない形に加工したうえで、他のorvenaVIZAユーザーに共有・周知することがあります。（特定の環境下で不具合が発生することが確認された場合等）")
        ]
        crashReportWindow = createDialog("qrc:/qml/component/XWDialog.qml", {
            title: qsTr("ログ送信のお願い"),
            mainText: lines.join("<br/>"),
            mainTextFormat: Text.RichText,
            acceptText: qsTr("同意して送信する"),
            acceptWidth: 160,
            rejectVisible: false,
            width: 640
        })
        if (!crashReportWindow)
            return
        crashReportWindow.height = crashReportWindow.totalHeight
        crashReportWindow.accepted.connect(function () {
            if (App.VizaGui.optionContext)
                App.VizaGui.optionContext.uploadCrashLog()
        })
        XWFunctions.putInCenter(crashReportWindow)
        crashReportWindow.show()
        crashReportWindow.raise()
    }

    // The window's scene becomes the current one whenever focus moves inside it.
    onActiveFocusItemChanged: if (mainCtx) mainCtx.setCurrentScene()
    // The stored size is the content's, without the frame.
    onWidthChanged: if (constructed) XWSettings.mainWindow.width = width - frameAdditionalWidth
    onHeightChanged: if (constructed) XWSettings.mainWindow.height = height - frameAdditionalHeight
    Component.onCompleted: {
        if (!firstWindow || main.tipsInvisible)
            main.tipsOverlay.visible = false
        // Plain numbers from here on, so maximising cannot loop between window and settings.
        width = width
        height = height
        constructed = true
        if (mainCtx)
            mainCtx.setCaptureItems(main.scene, main.captureArea)
        if (firstWindow && App.VizaGui.crashDetected)
            Qt.callLater(showCrashReport)
    }
    Component.onDestruction: {
        if (mainCtx)
            mainCtx.close()
    }
}
