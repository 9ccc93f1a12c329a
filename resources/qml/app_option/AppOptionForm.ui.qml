import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The options page: a sidebar indexes the sections (profile, graphics, physics, the three kinds
// of shortcuts, screenshots, recording, file locations and support). The controls show the
// stored values; what they write is AppOption's.
XWSplitIndexView {
    id: root

    property var option: null
    property var shortcuts: option ? option.generalShortcut : null
    property var mainCtx: null
    property var sttCtx: null
    property bool hagsEnabled: false
    property bool timerScreenshotRunning: false
    readonly property bool backgroundHotkeyEnabled: !!(option && option.backgroundHotkeyEnabled)
    readonly property var motionCtx: mainCtx ? mainCtx.motionContext : null
    readonly property var expressionCtx: mainCtx ? mainCtx.expressionContext : null
    readonly property var sceneCtx: mainCtx ? mainCtx.sceneContext : null
    readonly property bool windows: Qt.platform.os === "windows"
    readonly property bool mac: Qt.platform.os === "osx"

    readonly property alias userNameField: userNameField
    readonly property alias languageComboBox: languageComboBox
    readonly property alias timeZoneComboBox: timeZoneComboBox
    readonly property alias animationFpsComboBox: animationFpsComboBox
    readonly property alias maskComboBox: maskComboBox
    readonly property alias renderSizeComboBox: renderSizeComboBox
    readonly property alias renderWidthField: renderWidthField
    readonly property alias renderHeightField: renderHeightField
    readonly property alias renderApplyButton: renderApplyButton
    readonly property alias printPresetComboBox: printPresetComboBox
    readonly property alias printWidthField: printWidthField
    readonly property alias printHeightField: printHeightField
    readonly property alias printApplyButton: printApplyButton
    readonly property alias printDpiComboBox: printDpiComboBox
    readonly property alias obsPluginCheckBox: obsPluginCheckBox
    readonly property alias spout2CheckBox: spout2CheckBox
    readonly property alias syphonCheckBox: syphonCheckBox
    readonly property alias staysOnTopCheckBox: staysOnTopCheckBox
    readonly property alias sizeFixedCheckBox: sizeFixedCheckBox
    readonly property alias windowWidthField: windowWidthField
    readonly property alias windowHeightField: windowHeightField
    readonly property alias windowApplyButton: windowApplyButton
    readonly property alias gpuPriorityCheckBox: gpuPriorityCheckBox
    readonly property alias gpuRealtimeCheckBox: gpuRealtimeCheckBox
    readonly property alias renderBackendComboBox: renderBackendComboBox
    readonly property alias physicsFpsComboBox: physicsFpsComboBox
    readonly property alias physicsWindCheckBox: physicsWindCheckBox
    readonly property alias physicsGravityCheckBox: physicsGravityCheckBox
    readonly property alias windCheckBox: windCheckBox
    readonly property alias windStrengthSlider: windStrengthSlider
    readonly property alias windStrengthField: windStrengthField
    readonly property alias windDirectionSlider: windDirectionSlider
    readonly property alias windDirectionField: windDirectionField
    readonly property alias moveDelayField: moveDelayField
    readonly property alias backgroundHotkeyCheckBox: backgroundHotkeyCheckBox
    readonly property alias screenshotTimerGroup: screenshotTimerGroup
    readonly property alias recordButton: recordButton
    readonly property alias recordInputComboBox: recordInputComboBox
    readonly property alias checkErrorButton: checkErrorButton
    readonly property alias createLogButton: createLogButton
    readonly property alias screenshotBrowseButton: screenshotBrowseButton
    readonly property alias recordBrowseButton: recordBrowseButton
    readonly property alias appShortcutRows: appShortcutRows

    signal renderSizeSelected(int index)
    signal renderSizeApplied()
    signal printPresetSelected(int index)
    signal printSizeApplied()
    signal printDpiSelected(int index)
    signal obsPluginToggled(bool checked)
    signal windowSizeApplied()
    signal checkErrorClicked()
    signal createLogClicked()
    signal recordClicked()

    readonly property var renderSizeTexts: [qsTr("ウィンドウに合わせる"), "1920 x 1080", "1080 x 1920", qsTr("カスタム解像度"),
        qsTr("印刷用解像度")]
    readonly property var printPresets: [
        { text: qsTr("A4・横 (297 x 210mm)"), value: "297 x 210" }, { text: qsTr("A4・縦 (210 x 297mm)"), value: "210 x 297" },
        { text: qsTr("B5・横 (257 x 182mm)"), value: "257 x 182" }, { text: qsTr("B5・縦 (182 x 257mm)"), value: "182 x 257" },
        { text: qsTr("A5・横 (210 x 148mm)"), value: "210 x 148" }, { text: qsTr("A5・縦 (148 x 210mm)"), value: "148 x 210" },
        { text: qsTr("B6・横 (182 x 128mm)"), value: "182 x 128" }, { text: qsTr("B6・縦 (128 x 182mm)"), value: "128 x 182" },
        { text: qsTr("A6・横 (148 x 105mm)"), value: "148 x 105" }, { text: qsTr("A6・縦 (105 x 148mm)"), value: "105 x 148" },
        { text: qsTr("カスタム"), value: "" }]
    readonly property var printDpis: [72, 144, 300, 350, 600, 1200]
    readonly property var printDpiTexts: [qsTr("72 (Web表示用推奨)"), "144", qsTr("300 (印刷用推奨)"), "350", "600", "1200"]

    // The application's commands, in their groups; "item" names the shortcut object's member.
    readonly property var appShortcutGroups: [
        { title: qsTr("一般"), rows: [
            { name: qsTr("スクリーンショット"), item: "screenshot" }, { name: qsTr("録画"), item: "record" },
            { name: qsTr("リセット"), item: "resetModel" }, { name: qsTr("全体リセット"), item: "resetScene" },
            { name: qsTr("次のモデルを選択"), item: "selectNextModel" },
            { name: qsTr("次のアイテムを選択"), item: "selectNextSceneObject" },
            { name: qsTr("画面最大化"), item: "maximizeWindow" }] },
        { title: qsTr("カメラ"), rows: [
            { name: qsTr("カメラリセット（顔）"), item: "resetFace" }, { name: qsTr("カメラリセット（左手）"), item: "resetLeftHand" },
            { name: qsTr("カメラリセット（右手）"), item: "resetRightHand" },
            { name: qsTr("カメラリセット（両手）"), item: "resetBothHand" }] },
        { title: qsTr("ウィンドウ"), rows: [
            { name: qsTr("モデルウィンドウを開く"), item: "openModelWindow" },
            { name: qsTr("カメラウィンドウを開く"), item: "openCameraWindow" },
            { name: qsTr("背景ウィンドウを開く"), item: "openBackgroundWindow" },
            { name: qsTr("エフェクトウィンドウを開く"), item: "openEffectWindow" },
            { name: qsTr("コラボウィンドウを開く"), item: "openCollaborationWindow" },
            { name: qsTr("アイテム一覧ウィンドウを開く"), item: "openItemListWindow" },
            { name: qsTr("アイテム操作ウィンドウを開く"), item: "openSceneObjWindow" },
            { name: qsTr("表情・モーションウィンドウを開く"), item: "openMotionExpWindow" },
            { name: qsTr("パラメータ設定ウィンドウを開く"), item: "openParameterWindow" },
            { name: qsTr("orvena アカウント設定を開く"), item: "openAccountWindow" },
            { name: qsTr("オプションウィンドウを開く"), item: "openOptionWindow" },
            { name: qsTr("プラグインウィンドウを開く"), item: "openPluginWindow" },
            { name: qsTr("スクリプトウィンドウを開く"), item: "openScriptWindow" },
            { name: qsTr("Morvex ウィンドウを開く"), item: "openMorvexWindow" },
            { name: qsTr("シーンウィンドウを開く"), item: "openSceneWindow" }] },
        { title: qsTr("音声認識"), speech: true, rows: [
            { name: qsTr("音声認識のオンオフ"), item: "toggleToTalkKey" },
            { name: qsTr("プッシュトゥトーク"), item: "pushToTalkKey" }] }
    ]

    Component.onCompleted: {
        sidebar.minimumWidth = 120
        contents.minimumWidth = 460
    }

    component Section: Column {
        id: section
        property string title
        default property alias cardContent: cardColumn.data
        width: parent ? parent.width : 0
        spacing: 16
        XWText {
            text: section.title
            font.pixelSize: XWStyle.fontXXBig
            font.bold: true
        }
        Rectangle {
            width: section.width
            height: cardColumn.height
            radius: 8
            color: XWStyle.cardColor
            border.width: 1
            border.color: XWStyle.cardFrameColor
            Column {
                id: cardColumn
                x: 16
                width: parent.width - 32
                topPadding: 16
                bottomPadding: 16
                spacing: 10
            }
        }
    }

    component Label: XWText {
        Layout.preferredWidth: 200
        wrapMode: Text.Wrap
    }

    component GroupTitle: XWText {
        topPadding: 6
        font.bold: true
        color: XWStyle.noteTextColor
    }

    // One shortcut: its name, the key selector, the duplicate mark, the clear button and, on
    // model and scene rows, the background switch.
    component ShortcutRow: RowLayout {
        id: row
        property string name
        property var item: null
        property bool acceptMouse: false
        property bool backgroundToggle: true
        width: parent ? parent.width : 0
        spacing: 8
        XWText {
            Layout.preferredWidth: 200
            text: row.name
            elide: Text.ElideRight
        }
        XWNativeKeySelector {
            objectName: "keySelector"
            Layout.fillWidth: true
            acceptMouseInput: row.acceptMouse
            keys: row.item ? row.item.key : ""
            onSelected: (keys) => { if (row.item) row.item.key = keys }
            XWInfoButton {
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: !!(row.item && row.item.duplicate && row.item.key !== "")
                imageSource: "qrc:/qml/images/icon/warning.svg"
                imageColor: XWStyle.warningColor
                text: qsTr("キーが重複しています")
            }
        }
        XWIconButton {
            objectName: "clearKeyButton"
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            imageSource: "qrc:/qml/images/icon/cross.svg"
            imageWidth: 12
            imageHeight: 12
            onClicked: if (row.item) row.item.key = ""
        }
        XWCheckBox {
            visible: row.backgroundToggle
            text: ""
            enabled: root.backgroundHotkeyEnabled
            checked: !!(row.item && row.item.backgroundEnabled)
            onToggled: if (row.item) row.item.backgroundEnabled = !row.item.backgroundEnabled
            hoverEnabled: true
            XWToolTip {
                visible: parent.hovered
                delay: 500
                text: qsTr("画面非アクティブ時にショートカットを有効にする")
            }
        }
    }

    component FolderRow: ColumnLayout {
        id: folderRow
        property string label
        property string path
        property alias openButton: open
        width: parent ? parent.width : 0
        XWText { text: folderRow.label }
        RowLayout {
            Layout.fillWidth: true
            XWText {
                Layout.fillWidth: true
                text: folderRow.path
                textFormat: Text.PlainText
                color: XWStyle.noteTextColor
                elide: Text.ElideLeft
            }
            XWButton {
                id: open
                text: qsTr("フォルダを開く")
            }
        }
    }

    // --- プロフィール ---
    Section {
        title: qsTr("プロフィール")
        RowLayout {
            width: parent.width
            Label { text: qsTr("ユーザー名") }
            XWTextField {
                id: userNameField
                objectName: "userNameField"
                Layout.fillWidth: true
                readonly property bool tooLong: root.option ? text.length > root.option.maxUserName : false
                text: root.option ? root.option.defaultUserName : ""
                Rectangle {
                    anchors.fill: parent
                    visible: userNameField.tooLong
                    color: "transparent"
                    radius: userNameField.radius
                    border.width: 1
                    border.color: XWStyle.errorColor
                }
            }
        }
        XWText {
            visible: userNameField.tooLong
            text: qsTr("※ ユーザー名は16文字以内である必要があります")
            color: XWStyle.errorColor
        }
        RowLayout {
            width: parent.width
            Label { text: "言語 / Language" }
            XWComboBox {
                id: languageComboBox
                objectName: "languageComboBox"
                Layout.fillWidth: true
                model: ["日本語", "English", "中文（简体）", "한국어", "中文（繁體）（自動翻譯）", "ภาษาไทย (การแปลอัตโนมัติ)",
                    "Bahasa Indonesia (terjemahan otomatis)", "Español (traducción automática)",
                    "Português (tradução automática)", "Tiếng Việt (dịch tự động)"]
                currentIndex: root.option ? root.option.languageIndex : 0
                onSelect: (index) => { if (root.option) root.option.languageIndex = index }
            }
        }
        RowLayout {
            width: parent.width
            Label { text: qsTr("タイムゾーン") }
            XWComboBox {
                id: timeZoneComboBox
                objectName: "timeZoneComboBox"
                Layout.fillWidth: true
                model: {
                    const list = []
                    for (let h = -12; h <= 14; ++h)
                        list.push("UTC" + (h < 0 ? "-" : "+") + Math.abs(h))
                    return list
                }
                currentIndex: root.option ? root.option.timeOffsetHours + 12 : 12
                onSelect: (index) => { if (root.option) root.option.timeOffsetHours = index - 12 }
            }
        }
    }

    // --- グラフィックス ---
    Section {
        title: qsTr("グラフィックス")
        RowLayout {
            width: parent.width
            Label { text: qsTr("描画FPS") }
            XWComboBox {
                id: animationFpsComboBox
                objectName: "animationFpsComboBox"
                Layout.fillWidth: true
                model: ["30FPS", "60FPS"]
                currentIndex: root.option ? root.option.animationFpsIndex : 0
                onSelect: (index) => { if (root.option) root.option.animationFpsIndex = index }
            }
        }
        RowLayout {
            width: parent.width
            Label { text: qsTr("マスクテクスチャの大きさ") }
            XWComboBox {
                id: maskComboBox
                objectName: "maskComboBox"
                Layout.fillWidth: true
                model: [qsTr("ウィンドウに合わせる（推奨）"), "512 x 512", "1024 x 1024", "2048 x 2048", "4096 x 4096",
                    "8192 x 8192", "16384 x 16384"]
                currentIndex: root.option ? root.option.maskTextureSizeIndex : 0
                onSelect: (index) => { if (root.option) root.option.maskTextureSizeIndex = index }
            }
        }
        RowLayout {
            width: parent.width
            Label { text: qsTr("レンダリング解像度") }
            XWComboBox {
                id: renderSizeComboBox
                objectName: "renderSizeComboBox"
                Layout.fillWidth: true
                model: root.renderSizeTexts
                onSelect: (index) => root.renderSizeSelected(index)
            }
        }
        RowLayout {
            width: parent.width
            visible: XWSettings.mainWindow.renderSizeFixed && !XWSettings.mainWindow.renderSizeFromPrint
            Item { Layout.preferredWidth: 200 }
            XWTextField {
                id: renderWidthField
                objectName: "renderWidthField"
                Layout.preferredWidth: 80
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint4"] }
            }
            XWText { text: "x" }
            XWTextField {
                id: renderHeightField
                objectName: "renderHeightField"
                Layout.preferredWidth: 80
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint4"] }
            }
            XWButton {
                id: renderApplyButton
                text: qsTr("適用")
                enabled: renderWidthField.text !== String(XWSettings.mainWindow.renderWidth)
                         || renderHeightField.text !== String(XWSettings.mainWindow.renderHeight)
                onClicked: root.renderSizeApplied()
            }
        }
        FoldablePanel {
            title: qsTr("印刷用設定")
            visible: XWSettings.mainWindow.renderSizeFixed && XWSettings.mainWindow.renderSizeFromPrint
            RowLayout {
                width: parent.width
                XWComboBox {
                    id: printPresetComboBox
                    objectName: "printPresetComboBox"
                    Layout.fillWidth: true
                    model: root.printPresets.map((p) => p.text)
                    onSelect: (index) => root.printPresetSelected(index)
                }
            }
            RowLayout {
                width: parent.width
                visible: !XWSettings.mainWindow.usingPrintPresets
                XWTextField {
                    id: printWidthField
                    Layout.preferredWidth: 80
                    validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint4"] }
                }
                XWText { text: "x" }
                XWTextField {
                    id: printHeightField
                    Layout.preferredWidth: 80
                    validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint4"] }
                }
                XWText { text: "mm" }
                XWButton {
                    id: printApplyButton
                    text: qsTr("適用")
                    enabled: printWidthField.text !== String(XWSettings.mainWindow.printWidthMm)
                             || printHeightField.text !== String(XWSettings.mainWindow.printHeightMm)
                    onClicked: root.printSizeApplied()
                }
            }
            RowLayout {
                width: parent.width
                XWText { text: "dpi" }
                XWComboBox {
                    id: printDpiComboBox
                    objectName: "printDpiComboBox"
                    Layout.fillWidth: true
                    model: root.printDpiTexts
                    onSelect: (index) => root.printDpiSelected(index)
                }
            }
        }
        XWCheckBox {
            id: obsPluginCheckBox
            visible: !!(root.option && root.option.obsPluginAvailable)
            text: qsTr("OBSプラグインを有効にする")
            checked: !!(root.option && root.option.obsPluginEnabled)
            onToggled: root.obsPluginToggled(checked)
        }
        XWCheckBox {
            id: spout2CheckBox
            visible: !!(root.option && root.option.spout2Available)
            text: qsTr("Spout2 を有効にする")
            checked: !!(root.option && root.option.spout2Enabled)
            onToggled: if (root.option) root.option.spout2Enabled = !root.option.spout2Enabled
        }
        XWCheckBox {
            id: syphonCheckBox
            visible: !!(root.option && root.option.syphonAvailable)
            text: qsTr("Syphon を有効にする")
            checked: !!(root.option && root.option.syphonEnabled)
            onToggled: if (root.option) root.option.syphonEnabled = !root.option.syphonEnabled
        }
        XWCheckBox {
            id: staysOnTopCheckBox
            text: qsTr("ウィンドウを最前面で固定する")
            checked: !!(root.option && root.option.staysOnTop)
            onToggled: {
                console.log("stays on top checked", checked)
                if (root.option) root.option.staysOnTop = checked
            }
        }
        RowLayout {
            width: parent.width
            XWCheckBox {
                id: sizeFixedCheckBox
                text: qsTr("ウィンドウサイズを固定する")
                checked: XWSettings.mainWindow.sizeFixed
                onToggled: XWSettings.mainWindow.sizeFixed = checked
            }
            XWTextField {
                id: windowWidthField
                Layout.preferredWidth: 80
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
            }
            XWText { text: "x" }
            XWTextField {
                id: windowHeightField
                Layout.preferredWidth: 80
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
            }
            XWButton {
                id: windowApplyButton
                text: qsTr("適用")
                onClicked: root.windowSizeApplied()
            }
        }
        XWCheckBox {
            id: gpuPriorityCheckBox
            visible: root.windows
            text: qsTr("GPU優先度を高くする")
            checked: !!(root.option && root.option.gpuPriorityEnabled)
            onToggled: if (root.option) root.option.gpuPriorityEnabled = checked
        }
        Column {
            visible: root.windows && root.hagsEnabled
            XWCheckBox {
                id: gpuRealtimeCheckBox
                enabled: gpuPriorityCheckBox.checked
                text: qsTr("GPU優先度をさらに高くする")
                checked: !!(root.option && root.option.gpuPriorityRealtimeEnabled)
                onToggled: if (root.option) root.option.gpuPriorityRealtimeEnabled = checked
            }
            XWText {
                text: qsTr("アプリやPCがクラッシュする可能性があります。")
                color: XWStyle.warningColor
            }
        }
        RowLayout {
            width: parent.width
            visible: root.mac
            Label { text: qsTr("レンダリング方式") }
            XWComboBox {
                id: renderBackendComboBox
                Layout.fillWidth: true
                model: ["OpenGL", qsTr("Metal(β版)")]
                currentIndex: root.option ? root.option.renderBackendIndex : 0
                onSelect: (index) => { if (root.option) root.option.renderBackendIndex = index }
            }
            XWText {
                text: qsTr("変更は次回起動時に反映されます")
                color: XWStyle.noteTextColor
            }
        }
    }

    // --- 物理演算 ---
    Section {
        title: qsTr("物理演算")
        RowLayout {
            width: parent.width
            Label { text: qsTr("物理演算FPS") }
            XWComboBox {
                id: physicsFpsComboBox
                objectName: "physicsFpsComboBox"
                Layout.fillWidth: true
                model: ["30FPS", "60FPS"]
                currentIndex: root.option ? root.option.physicsFpsIndex : 0
                onSelect: (index) => { if (root.option) root.option.physicsFpsIndex = index }
            }
        }
        XWCheckBox {
            id: physicsWindCheckBox
            text: qsTr("ドラッグ時に物理演算を適用")
            checked: !!(root.option && root.option.physicsWind)
            onToggled: {
                console.log("physics wind checked", checked)
                if (root.option) root.option.physicsWind = checked
            }
        }
        XWCheckBox {
            id: physicsGravityCheckBox
            text: qsTr("物理演算に重力を適用")
            checked: !!(root.option && root.option.physicsGravity)
            onToggled: {
                console.log("physics gravity checked", checked)
                if (root.option) root.option.physicsGravity = checked
            }
        }
        XWCheckBox {
            id: windCheckBox
            text: qsTr("物理演算に風を適用")
            checked: !!(root.option && root.option.windEnabled)
            onToggled: {
                console.log("wind checked", checked)
                if (root.option) root.option.windEnabled = checked
            }
        }
        RowLayout {
            width: parent.width
            visible: windCheckBox.checked
            Label { text: qsTr("強さ") }
            XWInputSlider {
                id: windStrengthSlider
                Layout.fillWidth: true
                from: 0
                to: 1
                value: root.option ? root.option.windStrength : 0
            }
            XWTextField {
                id: windStrengthField
                Layout.preferredWidth: 70
                text: (root.option ? root.option.windStrength : 0).toFixed(3)
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["ufloat"] }
            }
        }
        RowLayout {
            width: parent.width
            visible: windCheckBox.checked
            Label { text: qsTr("向き") }
            XWText { text: "L" }
            XWInputSlider {
                id: windDirectionSlider
                Layout.fillWidth: true
                from: -1
                to: 1
                value: root.option ? root.option.windDirection : 0
            }
            XWText { text: "R" }
            XWTextField {
                id: windDirectionField
                Layout.preferredWidth: 70
                text: (root.option ? root.option.windDirection : 0).toFixed(3)
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["float"] }
            }
        }
        RowLayout {
            width: parent.width
            Label { text: qsTr("移動ディレイ") }
            XWTextField {
                id: moveDelayField
                Layout.preferredWidth: 80
                placeholderText: "100"
                text: root.option ? String(root.option.moveDelayMs) : ""
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint4"] }
            }
            XWText { text: "ms" }
        }
    }

    // --- ショートカット (アプリ) ---
    Section {
        title: qsTr("ショートカット (アプリ)")
        Repeater {
            id: appShortcutRows
            model: root.appShortcutGroups
            delegate: Column {
                required property var modelData
                width: parent ? parent.width : 0
                spacing: 6
                GroupTitle { text: modelData.title }
                Repeater {
                    model: modelData.rows
                    delegate: ShortcutRow {
                        required property var modelData
                        objectName: "shortcut_" + modelData.item
                        name: modelData.name
                        visible: modelData.item !== "record" || !!(root.option && root.option.recordEnabled)
                        item: {
                            const o = modelData.item === "toggleToTalkKey" || modelData.item === "pushToTalkKey"
                                ? root.sttCtx : root.shortcuts
                            return o ? o[modelData.item] || null : null
                        }
                        backgroundToggle: false
                    }
                }
            }
        }
    }

    // --- ショートカット (モデル) ---
    Section {
        title: qsTr("ショートカット (モデル)")
        XWCheckBox {
            id: backgroundHotkeyCheckBox
            text: qsTr("画面非アクティブ時にショートカットを有効にする")
            checked: root.backgroundHotkeyEnabled
            onToggled: if (root.option) root.option.backgroundHotkeyEnabled = checked
        }
        XWText {
            visible: root.mac
            text: root.option && root.option.backgroundHotkeyPermission ? qsTr("※ アクセシビリティの許可有効")
                                                                        : qsTr("※ OSの設定から許可が必要です")
            color: XWStyle.noteTextColor
        }
        GroupTitle { text: qsTr("表情") }
        ShortcutRow {
            name: qsTr("表情クリア")
            acceptMouse: true
            item: root.expressionCtx ? root.expressionCtx.clearKeyItem : null
        }
        Repeater {
            model: root.expressionCtx ? root.expressionCtx.expressions : null
            delegate: ShortcutRow {
                required property var model
                name: model.displayName || ""
                acceptMouse: true
                item: model
            }
        }
        GroupTitle { text: qsTr("モーション") }
        ShortcutRow {
            name: qsTr("モーションクリア")
            acceptMouse: true
            item: root.motionCtx ? root.motionCtx.clearKeyItem : null
        }
        ShortcutRow {
            name: qsTr("モーション停止")
            acceptMouse: true
            item: root.motionCtx ? root.motionCtx.stopKeyItem : null
        }
        Repeater {
            model: root.motionCtx ? root.motionCtx.motions : null
            delegate: ShortcutRow {
                required property var model
                name: model.displayName || ""
                acceptMouse: true
                item: model
            }
        }
    }

    // --- ショートカット (シーン) ---
    Section {
        title: qsTr("ショートカット (シーン)")
        Repeater {
            model: root.sceneCtx ? root.sceneCtx.scenes : null
            delegate: ShortcutRow {
                required property var model
                name: model.displayName || ""
                item: model
            }
        }
    }

    // --- スクリーンショット ---
    Section {
        title: qsTr("スクリーンショット")
        ShortcutRow {
            objectName: "screenshotKeyRow"
            name: qsTr("スクリーンショット")
            item: root.shortcuts ? root.shortcuts.screenshot : null
            backgroundToggle: false
        }
        RowLayout {
            id: screenshotTimerGroup
            width: parent.width
            enabled: !root.timerScreenshotRunning
            Label { text: qsTr("タイマー") }
            Repeater {
                model: [{ text: qsTr("オフ"), seconds: 0 }, { text: qsTr("3秒"), seconds: 3 }, { text: qsTr("10秒"), seconds: 10 }]
                delegate: XWRectRadioButton {
                    required property var modelData
                    text: modelData.text
                    checked: !!root.option && root.option.screenshotTimer === modelData.seconds
                    onClicked: if (root.option) root.option.screenshotTimer = modelData.seconds
                }
            }
        }
        FolderRow {
            label: qsTr("保存先")
            path: root.option ? root.option.screenshotDir : ""
            openButton.objectName: "screenshotOpenButton"
            openButton.onClicked: if (root.option) root.option.openScreenshotDir()
        }
        XWButton {
            id: screenshotBrowseButton
            text: qsTr("参照")
            onClicked: if (root.option) root.option.setScreenshotDir()
        }
    }

    // --- 録画 ---
    Section {
        title: qsTr("録画")
        visible: !!(root.option && root.option.recordEnabled)
        XWButton {
            id: recordButton
            objectName: "recordButton"
            text: root.mainCtx && root.mainCtx.finalizing ? qsTr("停止中…")
                  : root.mainCtx && root.mainCtx.recording ? qsTr("録画終了") : qsTr("録画開始")
            onClicked: root.recordClicked()
        }
        ShortcutRow {
            name: qsTr("録画")
            item: root.shortcuts ? root.shortcuts.record : null
            backgroundToggle: false
        }
        RowLayout {
            width: parent.width
            Label { text: qsTr("入力デバイス") }
            XWComboBox {
                id: recordInputComboBox
                objectName: "recordInputComboBox"
                Layout.fillWidth: true
                model: root.option ? root.option.recordInputList : []
                onSelect: (index) => { if (root.option) root.option.recordInputIndex = index }
            }
        }
        FolderRow {
            label: qsTr("保存先")
            path: root.option ? root.option.recordDir : ""
            openButton.onClicked: if (root.option) root.option.openRecordDir()
        }
        XWButton {
            id: recordBrowseButton
            text: qsTr("参照")
            onClicked: if (root.option) root.option.setRecordDir()
        }
    }

    // --- ファイルの場所 ---
    Section {
        title: qsTr("ファイルの場所")
        FolderRow {
            label: qsTr("モデルの場所")
            path: root.option ? root.option.modelListPath : ""
            openButton.onClicked: if (root.option) root.option.openModelList()
        }
        FolderRow {
            label: qsTr("背景画像の場所")
            path: root.option ? root.option.backgroundListPath : ""
            openButton.onClicked: if (root.option) root.option.openBackgroundList()
        }
        FolderRow {
            label: qsTr("アイテムの場所")
            path: root.option ? root.option.itemListPath : ""
            openButton.onClicked: if (root.option) root.option.openItemList()
        }
        FolderRow {
            label: qsTr("エフェクトの場所")
            path: root.option ? root.option.effectListPath : ""
            openButton.onClicked: if (root.option) root.option.openEffectList()
        }
    }

    // --- サポート ---
    Section {
        title: qsTr("サポート")
        XWButton {
            id: checkErrorButton
            objectName: "checkErrorButton"
            text: qsTr("cdi3.json との整合性をチェックする")
            onClicked: root.checkErrorClicked()
        }
        XWButton {
            id: createLogButton
            objectName: "createLogButton"
            text: qsTr("提出用のログ情報を作成")
            onClicked: root.createLogClicked()
        }
    }
}
