import QtQuick
import "../component"

// What the options page does: the render and print sizes, the window size, the fields that
// write numbers, the recording button and the dialogs.
AppOptionForm {
    id: root

    // The scene window whose size the page fixes (its width, height and frame extras).
    property var mainWindowGeometry: null
    readonly property int minimumWindowSize: 100

    signal obsPluginDialogRequested()
    signal consentDialogRequested()
    signal errorCheckRequested(string report)
    signal printSizeTooBig()
    signal printSizeTooSmall()

    function numberOr(text, fallback) {
        const n = parseFloat(String(text).replace(",", "."))
        return isNaN(n) ? fallback : n
    }

    // --- Render size ---
    function refreshRenderSize() {
        const s = XWSettings.mainWindow
        if (s.renderSizeFromPrint) {
            renderSizeComboBox.currentIndex = 4
        } else if (!s.renderSizeFixed) {
            renderSizeComboBox.currentIndex = 0
        } else {
            const text = s.renderWidth + " x " + s.renderHeight
            const found = renderSizeTexts.indexOf(text)
            renderSizeComboBox.currentIndex = found >= 1 && found <= 2 ? found : 3
        }
        renderWidthField.text = String(s.renderWidth)
        renderHeightField.text = String(s.renderHeight)
    }
    // 0 when stored, 1 when the pixels would be too many, -1 when too few.
    function setRenderSizeFromPrint(widthMm, heightMm, dpi) {
        const s = XWSettings.mainWindow
        const w = widthMm > 0 ? widthMm : s.printWidthMm
        const h = heightMm > 0 ? heightMm : s.printHeightMm
        const d = dpi > 0 ? dpi : s.printDpi
        const pw = Math.floor(w * d / 25.4 + 0.5)
        const ph = Math.floor(h * d / 25.4 + 0.5)
        if (pw >= 10000 || ph >= 10000)
            return 1
        if (pw < 100 || ph < 100)
            return -1
        s.printWidthMm = w
        s.printHeightMm = h
        s.printDpi = d
        s.renderWidth = pw
        s.renderHeight = ph
        return 0
    }
    function refreshPrint() {
        const s = XWSettings.mainWindow
        const value = s.printWidthMm + " x " + s.printHeightMm
        let preset = printPresets.length - 1
        for (let i = 0; i < printPresets.length - 1; ++i) {
            if (printPresets[i].value === value)
                preset = i
        }
        printPresetComboBox.currentIndex = preset
        s.usingPrintPresets = preset !== printPresets.length - 1
        const dpi = printDpis.indexOf(s.printDpi)
        printDpiComboBox.currentIndex = dpi >= 0 ? dpi : printDpis.length - 1
        printWidthField.text = String(s.printWidthMm)
        printHeightField.text = String(s.printHeightMm)
    }
    function reportPrint(result) {
        if (result === 1) {
            console.log("render size is too big.")
            root.printSizeTooBig()
        } else if (result === -1) {
            console.log("render size is too small.")
            root.printSizeTooSmall()
        }
        return result
    }

    onRenderSizeSelected: (index) => {
        const s = XWSettings.mainWindow
        s.renderSizeFixed = index !== 0
        if (index === 1 || index === 2) {
            const parts = renderSizeTexts[index].split(" x ")
            s.renderWidth = parseInt(parts[0])
            s.renderHeight = parseInt(parts[1])
        }
        if (index === 4)
            setRenderSizeFromPrint(0, 0, 0)
        s.renderSizeFromPrint = index === 4
        refreshRenderSize()
        refreshPrint()
    }
    onRenderSizeApplied: {
        const s = XWSettings.mainWindow
        const w = numberOr(renderWidthField.text, 0)
        const h = numberOr(renderHeightField.text, 0)
        s.renderWidth = w > 100 ? w : 100
        s.renderHeight = h > 100 ? h : 100
        refreshRenderSize()
    }
    onPrintPresetSelected: (index) => {
        const s = XWSettings.mainWindow
        if (index === printPresets.length - 1) {
            s.usingPrintPresets = false
            return
        }
        s.usingPrintPresets = true
        const parts = printPresets[index].value.split(" x ")
        reportPrint(setRenderSizeFromPrint(parseInt(parts[0]), parseInt(parts[1]), 0))
        refreshPrint()
        refreshRenderSize()
    }
    onPrintSizeApplied: {
        const result = reportPrint(setRenderSizeFromPrint(numberOr(printWidthField.text, 0), numberOr(printHeightField.text, 0), 0))
        if (result !== 0) {
            printWidthField.text = String(XWSettings.mainWindow.printWidthMm)
            printHeightField.text = String(XWSettings.mainWindow.printHeightMm)
        }
        refreshRenderSize()
    }
    onPrintDpiSelected: (index) => {
        const result = reportPrint(setRenderSizeFromPrint(0, 0, printDpis[index]))
        if (result === 1) {
            for (let i = index; i >= 0; --i) {
                if (setRenderSizeFromPrint(0, 0, printDpis[i]) === 0)
                    break
            }
        } else if (result === -1) {
            for (let i = index; i < printDpis.length; ++i) {
                if (setRenderSizeFromPrint(0, 0, printDpis[i]) === 0)
                    break
            }
        }
        refreshPrint()
        refreshRenderSize()
    }


    // --- Window size ---
    function refreshWindowSize() {
        const g = mainWindowGeometry
        if (!g)
            return
        windowWidthField.text = String(g.width - (g.frameAdditionalWidth || 0))
        windowHeightField.text = String(g.height - (g.frameAdditionalHeight || 0))
    }
    onWindowSizeApplied: {
        const g = mainWindowGeometry
        if (!g)
            return
        XWSettings.mainWindow.sizeFixed = false
        g.width = numberOr(windowWidthField.text, minimumWindowSize) + (g.frameAdditionalWidth || 0)
        g.height = numberOr(windowHeightField.text, minimumWindowSize) + (g.frameAdditionalHeight || 0)
        XWSettings.mainWindow.sizeFixed = true
    }

    // --- Fields that write numbers ---

    onObsPluginToggled: (checked) => {
        if (option) option.obsPluginEnabled = checked
        if (checked)
            root.obsPluginDialogRequested()
    }
    onRecordClicked: {
        if (!mainCtx || mainCtx.finalizing)
            return
        if (mainCtx.recording)
            mainCtx.stopRecord()
        else
            mainCtx.startRecord()
    }
    onCheckErrorClicked: root.errorCheckRequested(option ? option.checkError() : "")
    onCreateLogClicked: root.consentDialogRequested()

    Component.onCompleted: {
        refreshRenderSize()
        refreshPrint()
        refreshWindowSize()
        recordInputComboBox.currentIndex = option ? option.recordInputIndex : 0
    }

    Connections {
        target: renderWidthField
        function onEditingFinished() { if (numberOr(renderWidthField.text, 0) < 100) renderWidthField.text = "100" }
    }
    Connections {
        target: renderHeightField
        function onEditingFinished() { if (numberOr(renderHeightField.text, 0) < 100) renderHeightField.text = "100" }
    }
    Connections {
        target: windowWidthField
        function onEditingFinished() { if (numberOr(windowWidthField.text, 0) < minimumWindowSize) windowWidthField.text = String(minimumWindowSize) }
    }
    Connections {
        target: windowHeightField
        function onEditingFinished() { if (numberOr(windowHeightField.text, 0) < minimumWindowSize) windowHeightField.text = String(minimumWindowSize) }
    }
    Connections {
        target: userNameField
        function onTextEdited() { if (option) option.defaultUserName = userNameField.text.substring(0, option.maxUserName) }
    }
    Connections {
        target: windStrengthSlider
        function onMoved() { if (option) option.windStrength = numberOr(windStrengthSlider.value, 0) }
    }
    Connections {
        target: windDirectionSlider
        function onMoved() { if (option) option.windDirection = numberOr(windDirectionSlider.value, 0) }
    }
    Connections {
        target: windStrengthField
        function onTextEdited() { windStrengthSlider.value = numberOr(windStrengthField.text, 0); if (option) option.windStrength = windStrengthSlider.value }
    }
    Connections {
        target: windDirectionField
        function onTextEdited() { windDirectionSlider.value = numberOr(windDirectionField.text, 0); if (option) option.windDirection = windDirectionSlider.value }
    }
    Connections {
        target: moveDelayField
        function onTextEdited() { if (option) option.moveDelayMs = numberOr(moveDelayField.text, 100) }
    }
}
