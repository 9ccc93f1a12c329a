import QtQuick
import QtQuick.Window
import Qt.labs.settings
import "../component"

// What the other-settings page writes: blinking into the input settings, lip sync into the
// lip-sync manager, the mouse into the window settings. It also opens the help windows, the
// first-time explanation of lip sync and the automatic lip-sync setup. A figure typed into a
// field is written on each edit by the user; an empty field writes the setting's default, a
// figure past a limit writes the limit.
OtherSettingsPanelForm {
    id: root

    property bool lipSyncFirstTimeHelpDisabled: false
    property var eyeOpenHelpWindow: null
    property var lipSyncHelpWindow: null
    property var lipSyncFirstTimeHelpWindow: null
    property var samplingWindow: null

    samplingVisible: samplingWindow ? samplingWindow.visible : false

    Settings {
        category: "lipSync"
        property alias firstTimeHelpDisabled: root.lipSyncFirstTimeHelpDisabled
    }

    // The number typed, or NaN for an empty or unreadable text. A decimal comma reads as a point.
    function typedNumber(text) {
        const plain = String(text).replace(",", ".")
        if (plain === "")
            return NaN
        return Number(plain)
    }

    // Writes one of the five vowel scales. The whole list is written back, so the change is
    // announced like any other.
    function setVowelScale(index, scale) {
        if (!root.lipSync || !root.lipSync.vowelScales || index >= root.lipSync.vowelScales.length)
            return
        const scales = Array.from(root.lipSync.vowelScales)
        scales[index] = scale
        root.lipSync.vowelScales = scales
    }

    // A window of the pane made on first use from a component file or an inline component.
    function makeWindow(component, properties) {
        const window = component.status === Component.Ready ? component.createObject(root, properties) : null
        if (!window)
            console.warn("Error creating object", component.errorString())
        return window
    }

    function present(window) {
        if (!window.visible)
            XWFunctions.putInCenter(window, root.Window.window)
        window.show()
        window.raise()
    }

    function showHelp(type) {
        if (type === "eyeOpen") {
            if (!eyeOpenHelpWindow)
                eyeOpenHelpWindow = makeWindow(Qt.createComponent("qrc:/qml/help/HelpWindow.qml"),
                                               { type: "eyeOpen", headerText: qsTr("目パチ") })
            if (eyeOpenHelpWindow)
                present(eyeOpenHelpWindow)
        } else if (type === "lipSync") {
            if (!lipSyncHelpWindow)
                lipSyncHelpWindow = makeWindow(Qt.createComponent("qrc:/qml/help/HelpWindow.qml"),
                                               { type: "lipSync", headerText: qsTr("リップシンク") })
            if (lipSyncHelpWindow)
                present(lipSyncHelpWindow)
        }
    }

    function showLipSyncFirstTimeHelp() {
        if (!lipSyncFirstTimeHelpWindow)
            lipSyncFirstTimeHelpWindow = makeWindow(firstTimeHelpComponent, {})
        if (lipSyncFirstTimeHelpWindow)
            present(lipSyncFirstTimeHelpWindow)
    }

    function startAutoSetup() {
        if (!root.lipSync)
            return
        root.lipSync.resetSamples()
        if (!samplingWindow)
            samplingWindow = makeWindow(samplingComponent, {})
        if (!samplingWindow)
            return
        samplingWindow.sampling.index = 0
        XWFunctions.putInCenter(samplingWindow, root.Window.window)
        samplingWindow.show()
    }

    onHelpClicked: (type) => root.showHelp(type)

    blinkSyncSwitch.onToggled: if (root.input) root.input.blinkSyncEnabled = blinkSyncSwitch.checked
    blinkSyncSlider.onMoved: if (root.input) root.input.blinkSyncRange = blinkSyncSlider.value
    blinkSyncField.onTextEdited: {
        if (!root.input)
            return
        const value = root.typedNumber(blinkSyncField.text)
        if (isNaN(value)) {
            root.input.blinkSyncRange = 0.75
        } else if (value > 100) {
            root.input.blinkSyncRange = 1
            blinkSyncField.text = "100"
        } else {
            root.input.blinkSyncRange = value / 100
        }
    }
    autoBlinkSwitch.onToggled: if (root.input) root.input.autoBlinkEnabled = autoBlinkSwitch.checked
    autoBlinkFrequencySlider.onMoved: if (root.input) root.input.autoBlinkFrequency = autoBlinkFrequencySlider.value
    autoBlinkIfNoTrackingSwitch.onToggled: if (root.input) root.input.autoBlinkIfNoTracking = autoBlinkIfNoTrackingSwitch.checked
    nonFrontalSimplificationSwitch.onToggled: {
        if (root.input)
            root.input.nonFrontalBlinkSimplificationEnabled = nonFrontalSimplificationSwitch.checked
    }
    nonFrontalSyncSwitch.onToggled: if (root.input) root.input.nonFrontalBlinkSyncEnabled = nonFrontalSyncSwitch.checked

    lipSyncSwitch.onToggled: {
        if (!root.lipSync)
            return
        root.lipSync.lipSyncEnabled = lipSyncSwitch.checked
        if (lipSyncSwitch.checked && !root.lipSyncFirstTimeHelpDisabled)
            root.showLipSyncFirstTimeHelp()
    }
    rizadeZizaCheckBox.onToggled: if (root.rizadeZizaSettings) root.rizadeZizaSettings.enabled = rizadeZizaCheckBox.checked
    modelLipSyncCheckBox.onToggled: if (root.paramCtx) root.paramCtx.currentModelLipSyncEnabled = !modelLipSyncCheckBox.checked
    blendCheckBox.onToggled: if (root.lipSync) root.lipSync.blendWithCamera = blendCheckBox.checked
    deviceComboBox.onActivated: (index) => { if (root.lipSync) root.lipSync.inputDeviceIndex = index }

    boostSlider.onMoved: if (root.lipSync) root.lipSync.scaleDB = boostSlider.value
    boostField.onTextEdited: {
        if (!root.lipSync)
            return
        const value = root.typedNumber(boostField.text)
        root.lipSync.scaleDB = isNaN(value) ? 0 : Math.min(value, 30)
    }
    thresholdSlider.onMoved: if (root.lipSync) root.lipSync.thresholdDB = thresholdSlider.value
    thresholdField.onTextEdited: {
        if (!root.lipSync)
            return
        const magnitude = root.typedNumber(thresholdField.text)
        root.lipSync.thresholdDB = isNaN(magnitude) ? -40 : -Math.min(magnitude, 60)
    }
    offDelaySlider.onMoved: if (root.lipSync) root.lipSync.offDelayMSecs = Math.round(offDelaySlider.value)
    offDelayField.onTextEdited: {
        if (!root.lipSync)
            return
        const value = root.typedNumber(offDelayField.text)
        if (isNaN(value)) {
            root.lipSync.offDelayMSecs = 300
        } else if (value > 2000) {
            root.lipSync.offDelayMSecs = 2000
            offDelayField.text = "2000"
        } else {
            root.lipSync.offDelayMSecs = Math.round(value)
        }
    }
    autoSetupButton.onClicked: root.startAutoSetup()
    onVowelSliderMoved: (index, position) => root.setVowelScale(index, Math.pow(10, position - 2))
    onVowelFieldEdited: (index, text) => {
        const value = root.typedNumber(text)
        if (isNaN(value))
            root.setVowelScale(index, 1)
        else if (value > 1000)
            root.setVowelScale(index, 10)
        else if (value < 10)
            root.setVowelScale(index, 0.1)
        else
            root.setVowelScale(index, value / 100)
    }

    displayBasedSwitch.onToggled: XWSettings.parameterWindow.displayBased = displayBasedSwitch.checked
    displayComboBox.onActivated: (index) => {
        if (index >= 0 && index < root.screenNames.length)
            XWSettings.parameterWindow.displayIndex = index
    }

    Connections {
        target: root.lipSync
        ignoreUnknownSignals: true
        // Read back rather than taken from the signal, which not every manager carries a value with.
        function onLipSyncEnabledChanged() {
            if (root.lipSync && !root.lipSync.lipSyncEnabled && root.samplingWindow && root.samplingWindow.visible)
                root.samplingWindow.close()
        }
    }

    Component {
        id: samplingComponent
        Window {
            id: samplingFrame
            readonly property alias sampling: sampling
            width: 300
            height: 160
            minimumWidth: 300
            minimumHeight: 160
            maximumWidth: 300
            maximumHeight: 160
            title: qsTr("自動設定")
            color: XWStyle.backgroundColor
            flags: XWStyle.windowFlags

            // However the window is closed, the analyser stops collecting. The closing signal
            // comes at once; the change of visibility only on a later turn of the event loop.
            onClosing: if (root.lipSync) root.lipSync.stopSampling()

            LipSyncSampling {
                id: sampling
                anchors.fill: parent
                onStartSampling: (id) => { if (root.lipSync) root.lipSync.startSampling(id) }
                onStopSampling: {
                    if (!root.lipSync)
                        return
                    root.lipSync.stopSampling()
                    root.lipSync.applySamples()
                }
                onClose: samplingFrame.close()
            }
        }
    }

    Component {
        id: firstTimeHelpComponent
        Window {
            id: firstTimeFrame
            readonly property alias doNotShowCheckBox: doNotShow
            readonly property alias closeButton: closeButton
            readonly property alias linkText: linkText
            width: 600
            minimumWidth: 600
            height: minimumHeight
            minimumHeight: texts.height + 108
            title: qsTr("リップシンク")
            color: XWStyle.backgroundColor
            flags: XWStyle.windowFlags

            Column {
                id: texts
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 8
                XWText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    textFormat: Text.PlainText
                    text: qsTr("リップシンク機能は、マイクから入力した音声に合わせてVexaloモデルの口を動かすことのできる機能です。")
                          + "\n" + qsTr("「口パク」「口の横幅」を自動でリップシンク対応します。")
                }
                // Also off Windows: this build calibrates the program's own lip sync too.
                XWText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    textFormat: Text.PlainText
                    text: qsTr("感度調整の「自動設定」のボタンから、入力値倍率の設定を行ってください。")
                }
                XWText {
                    id: linkText
                    objectName: "linkText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    textFormat: Text.StyledText
                    openUrlExternally: false
                    text: qsTr("※詳細な設定をしたい方は<a href='0'>こちら</a>")
                    onLinkActivated: root.helpClicked("lipSync")
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 60
                color: XWStyle.footerColor
                XWCheckBox {
                    id: doNotShow
                    objectName: "doNotShowCheckBox"
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("次回から表示しない")
                    checked: root.lipSyncFirstTimeHelpDisabled
                    onToggled: root.lipSyncFirstTimeHelpDisabled = doNotShow.checked
                }
                XWButton {
                    id: closeButton
                    objectName: "closeButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 100
                    height: 30
                    text: qsTr("閉じる")
                    mainColor: XWStyle.themeColor
                    borderColor: XWStyle.themeColor
                    textColor: XWStyle.mainTextColor
                    hoveredMainColor: XWStyle.lightThemeColor
                    hoveredBorderColor: XWStyle.lightThemeColor
                    hoveredTextColor: XWStyle.mainTextColor
                    onClicked: firstTimeFrame.close()
                }
            }
        }
    }
}
