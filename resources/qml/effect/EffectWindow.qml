import QtQuick
import QtQuick.Layouts
import "../component"
import XWContext as App

// The effect window of one scene window: the presets page and one page per effect target. It
// works on the window's own effect objects and stacks and keeps only what it shows.
Window {
    id: root

    property Item backgroundLayerManager: null
    property Item modelLayerManager: null
    property Item overallLayerManager: null
    property QtObject mainCtx: null
    property QtObject effectCtx: null
    readonly property QtObject optionCtx: App.VizaGui.optionContext || null
    readonly property var settings: XWSettings.effectWindow
    property int currentPage: 0
    property var helpWindow: null
    // The preset whose removal awaits confirmation, and the one whose update does.
    property string removePath: ""
    property int updateIndex: -1
    // Set while a capture for a preset is awaited.
    property bool requested: false
    readonly property var pages: [backgroundPage, modelPage, overallPage]
    readonly property alias presetRepeater: presetRepeater
    readonly property alias resetCard: resetCard
    readonly property alias menu: menu
    readonly property alias selectionPopup: selectionPopup
    readonly property alias savePopup: savePopup
    readonly property alias removeDialog: removeDialog
    readonly property alias updateDialog: updateDialog
    readonly property alias overwriteDialog: overwriteDialog
    readonly property alias downloadOverlay: downloadOverlay
    readonly property alias presetGrid: presetGrid

    title: qsTr("エフェクト設定")
    flags: XWStyle.windowFlags
    width: 540
    height: 640
    minimumWidth: 481
    minimumHeight: 415
    color: XWStyle.backgroundColor

    function presetCard(index) { return presetRepeater.itemAt(index) }
    function clickPreset(index, local) {
        if (!local || !effectCtx)
            return
        effectCtx.resetAllEffect()
        effectCtx.loadEffect(index)
    }
    function downloadPreset(index) {
        const card = presetCard(index)
        if (card)
            card.markPending()
        if (effectCtx)
            effectCtx.downloadEffect(index)
    }
    function updatePreset(index) {
        if (!settings.updateNotice) {
            const card = presetCard(index)
            if (card)
                card.markPending()
            if (effectCtx)
                effectCtx.updateEffect(index)
            return
        }
        updateIndex = index
        updateDialog.nodisplay = false
        XWFunctions.putInCenter(updateDialog, root)
        updateDialog.show()
        updateDialog.raise()
    }
    function askRemove(path) {
        removePath = path
        XWFunctions.putInCenter(removeDialog, root)
        removeDialog.show()
        removeDialog.raise()
    }
    function startSave() {
        if (!mainCtx)
            return
        requested = true
        mainCtx.captureImage()
    }
    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            helpWindow = component.status === Component.Ready
                ? component.createObject(null, {type: "effect", headerText: qsTr("エフェクト")}) : null
            if (!helpWindow) {
                console.debug("Error creating object", component.errorString())
                return
            }
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow, root)
        helpWindow.show()
        helpWindow.raise()
    }
    function openSelection(page) {
        selectionPopup.openFor(page.layerManager, page.shaderController)
    }

    Connections {
        target: root.effectCtx
        function onPresetAdded() { root.currentPage = 0 }
        function onDownloadFinished(index, success) {
            if (!success)
                console.warn("DL failed for effect index", index)
        }
    }
    Connections {
        target: root.mainCtx
        ignoreUnknownSignals: true
        function onScreenshotCaptured(key) {
            if (!root.requested || !root.effectCtx)
                return
            root.mainCtx.removeCaptureImage(root.effectCtx.imagePath)
            root.requested = false
            root.effectCtx.imagePath = key
            savePopup.open()
        }
    }

    // A click on an empty place takes the keyboard from the text fields.
    MouseArea {
        anchors.fill: parent
        onClicked: pageStack.forceActiveFocus()
    }

    Rectangle {
        id: tabBar
        objectName: "tabBar"
        x: 16
        y: 10
        width: parent.width - 32
        height: 44
        radius: 22
        color: XWStyle.tabColor

        Row {
            id: tabRow
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 32

            component Tab: Item {
                id: tab
                property string text
                property int page: 0
                property QtObject effect: null
                property bool dot: false
                readonly property bool selected: root.currentPage === page
                width: tabText.implicitWidth + (dot ? 7 + 6 : 0)
                height: 30
                Text {
                    id: tabText
                    anchors.verticalCenter: parent.verticalCenter
                    text: tab.text
                    font.pixelSize: XWStyle.fontMedium
                    font.bold: tab.selected
                    color: tab.selected ? XWStyle.mainTextColor : XWStyle.noteTextColor
                }
                Rectangle {
                    objectName: "dot"
                    visible: tab.dot
                    anchors.left: tabText.right
                    anchors.leftMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: tab.effect && tab.effect.enabled ? XWStyle.activeEffectColor : XWStyle.noteTextColor
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: tabText.width
                    height: 2
                    visible: tab.selected
                    color: XWStyle.themeColor
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.currentPage = tab.page
                }
            }

            Tab { objectName: "presetTab"; text: qsTr("プリセット"); page: 0 }
            Rectangle { width: 1; height: 20; anchors.verticalCenter: parent.verticalCenter; color: XWStyle.dividerColor }
            Tab { objectName: "backgroundTab"; text: qsTr("背景"); page: 1; dot: true; effect: root.effectCtx ? root.effectCtx.backgroundEffect : null }
            Tab { objectName: "modelTab"; text: qsTr("モデル"); page: 2; dot: true; effect: root.effectCtx ? root.effectCtx.modelEffect : null }
            Tab { objectName: "overallTab"; text: qsTr("全体"); page: 3; dot: true; effect: root.effectCtx ? root.effectCtx.overallEffect : null }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            XWHelpButton {
                objectName: "helpButton"
                onClicked: root.showHelp()
            }
            XWIconButton {
                id: menuButton
                objectName: "menuButton"
                width: 30
                height: 30
                radius: 6
                imageSource: "qrc:/qml/images/more_menu.svg"
                imageWidth: 16
                imageHeight: 16
                onClicked: menu.open()

                XWMenu {
                    id: menu
                    objectName: "effectMenu"
                    x: menuButton.width - width
                    y: menuButton.height + 4

                    component Entry: XWMenuItem {
                        property var action: null
                        onClicked: {
                            if (action)
                                action()
                            menu.close()
                        }
                    }
                    Entry { objectName: "resetAllItem"; text: qsTr("全てリセット"); action: () => root.effectCtx && root.effectCtx.resetAllEffect() }
                    XWMenuSeparator {}
                    Entry { objectName: "resetBackgroundItem"; text: qsTr("背景をリセット"); action: () => root.effectCtx && root.effectCtx.resetBackgroundEffect() }
                    Entry { objectName: "resetModelItem"; text: qsTr("モデルをリセット"); action: () => root.effectCtx && root.effectCtx.resetModelEffect() }
                    Entry { objectName: "resetOverallItem"; text: qsTr("全体をリセット"); action: () => root.effectCtx && root.effectCtx.resetOverallEffect() }
                    XWMenuSeparator {}
                    Entry { objectName: "openFolderItem"; text: qsTr("フォルダを開く"); action: () => root.optionCtx && root.optionCtx.openEffectList() }
                    XWMenuSeparator {}
                    Entry { objectName: "saveItem"; text: qsTr("プリセットの保存"); action: root.startSave }
                    Entry { objectName: "loadItem"; text: qsTr("プリセットの読込"); action: () => root.effectCtx && root.effectCtx.registerEffect() }
                    Entry { objectName: "loadFolderItem"; text: qsTr("プリセットをフォルダから一括読込"); action: () => root.effectCtx && root.effectCtx.registerEffects() }
                    XWMenuSeparator {}
                    Entry {
                        objectName: "downloadAllItem"
                        text: qsTr("プリセットを全てダウンロード")
                        enabled: !!root.effectCtx && !root.effectCtx.busy
                        action: () => root.effectCtx && root.effectCtx.downloadAllEffects()
                    }
                    Entry {
                        objectName: "visibleDownloadItem"
                        text: root.settings.visibleDownloadEffect ? qsTr("未ダウンロードのプリセットを非表示")
                                                                   : qsTr("未ダウンロードのプリセットを表示")
                        action: () => root.settings.visibleDownloadEffect = !root.settings.visibleDownloadEffect
                    }
                }
            }
        }
    }

    StackLayout {
        id: pageStack
        objectName: "pages"
        anchors.top: tabBar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: root.currentPage

        XWFlickable {
            id: presetsPage
            objectName: "presetsPage"
            contentWidth: width
            contentHeight: presetGrid.height + 18 + 10
            Grid {
                id: presetGrid
                objectName: "presetGrid"
                x: 32
                y: 18
                spacing: 8
                columns: Math.max(1, Math.floor((presetsPage.width - 64 + 8) / (113 + 8)))

                PresetButton {
                    id: resetCard
                    objectName: "resetCard"
                    name: qsTr("リセット")
                    iconMode: true
                    iconSource: "qrc:/qml/images/icon/rewind.svg"
                    removable: false
                    onClicked: if (root.effectCtx) root.effectCtx.resetAllEffect()
                }
                Repeater {
                    id: presetRepeater
                    model: root.effectCtx ? root.effectCtx.list : null
                    PresetButton {
                        objectName: "preset_" + model.fileName
                        visible: model.local || root.settings.visibleDownloadEffect
                        itemIndex: index
                        name: model.fileName
                        picture: model.icon || ""
                        local: model.local
                        newVersion: model.newVersion
                        newest: model.newest
                        downloader: root.effectCtx
                        onClicked: root.clickPreset(itemIndex, local)
                        onDownloadClicked: root.downloadPreset(itemIndex)
                        onUpdateClicked: root.updatePreset(itemIndex)
                        onRemoveClicked: root.askRemove(String(model.jsonPath))
                    }
                }
            }
        }
        EffectController {
            id: backgroundPage
            objectName: "backgroundPage"
            layerManager: root.backgroundLayerManager
            targetName: qsTr("背景")
            onActiveChanged: console.debug("Change background Effect:", active)
            onAddRequested: root.openSelection(backgroundPage)
        }
        EffectController {
            id: modelPage
            objectName: "modelPage"
            layerManager: root.modelLayerManager
            targetName: qsTr("モデル")
            onActiveChanged: console.debug("Change model Effect:", active)
            onAddRequested: root.openSelection(modelPage)
        }
        EffectController {
            id: overallPage
            objectName: "overallPage"
            layerManager: root.overallLayerManager
            targetName: qsTr("全体")
            onActiveChanged: console.debug("Change overall Effect:", active)
            onAddRequested: root.openSelection(overallPage)
        }
    }

    EffectSelectionPopup {
        id: selectionPopup
        objectName: "selectionPopup"
        parent: root.contentItem
    }
    EffectSavePopup {
        id: savePopup
        objectName: "savePopup"
        parent: root.contentItem
        effectCtx: root.effectCtx
        mainCtx: root.mainCtx
        overwriteDialog: overwriteDialog
        hostWindow: root
    }

    XWDownloadOverlay {
        id: downloadOverlay
        objectName: "downloadOverlay"
        anchors.fill: parent
        visible: !!root.effectCtx && root.effectCtx.busy
        value: root.effectCtx ? root.effectCtx.progress : 0
    }

    XWDialog {
        id: overwriteDialog
        objectName: "overwriteDialog"
        transientParent: root
        title: qsTr("エフェクトの上書き保存")
        mainText: qsTr("同名のエフェクトプリセットが存在します。\n上書きしてよろしいですか？")
        rejectVisible: false
        onAccepted: savePopup.createEffect()
    }
    XWDialog {
        id: removeDialog
        objectName: "removeDialog"
        transientParent: root
        title: qsTr("エフェクトの削除")
        mainText: qsTr("orvena VIZAからエフェクトプリセットを削除します。\nよろしいですか？")
        rejectVisible: false
        onAccepted: {
            if (root.effectCtx && root.removePath !== "")
                root.effectCtx.unregisterEffect(root.removePath)
            root.removePath = ""
        }
        onCanceled: root.removePath = ""
    }
    XWDialog {
        id: updateDialog
        objectName: "updateDialog"
        transientParent: root
        width: 520
        height: 250
        title: qsTr("エフェクトプリセットの更新")
        mainText: qsTr("エフェクトプリセットを更新します。上書きされますがよろしいですか？\n\n※オリジナルのエフェクトプリセットに表示される場合は、フォルダ名を変更してください。")
        rejectVisible: false
        nodisplayVisible: true
        onAccepted: {
            const card = root.presetCard(root.updateIndex)
            if (card)
                card.markPending()
            if (root.effectCtx && root.updateIndex >= 0)
                root.effectCtx.updateEffect(root.updateIndex)
            root.updateIndex = -1
            root.settings.updateNotice = !nodisplay
        }
        onCanceled: root.updateIndex = -1
    }

    XWWindowLogger { target: root }
}
