import QtQuick
import "../component"
import XWContext as App

// The settings page's logic: every control shows its context's value and writes it back when
// confirmed (fields), moved (sliders) or clicked (switches, buttons).
AiSettingsForm {
    id: root

    required property var aiChatContext
    required property var sttContext
    required property var subtitleContext
    required property var emotionContext

    readonly property var chat: aiChatContext
    readonly property var voiceStyles: chat ? chat.voiceStyles : []

    function sttValue(name, fallback) {
        return sttContext && sttContext[name] !== undefined ? sttContext[name] : fallback
    }

    // A card named by the chat window's error lines: scrolled to, now or once laid out.
    function scrollToTarget(targetId) {
        const card = root[targetId]
        if (card && typeof card === "object")
            root.scrollToItem(card)
    }
    function stopSttLevelPreview() {
        if (sttContext && sttContext.stopLevelPreview)
            sttContext.stopLevelPreview()
    }
    function indexOfStyle(id) {
        for (let i = 0; i < voiceStyles.length; ++i) {
            if (voiceStyles[i].styleId === id)
                return i
        }
        return -1
    }
    // Set, never bound: a combo box goes back to its first entry whenever its model changes.
    function syncVoiceSelection() { voiceComboBox.currentIndex = chat ? indexOfStyle(chat.ttsStyleId) : -1 }
    function syncOutputDeviceSelection() { outputDeviceComboBox.currentIndex = chat ? chat.ttsOutputDeviceIndex : 0 }
    function syncInputDeviceSelection() { inputDeviceComboBox.currentIndex = sttValue("inputDeviceIndex", 0) }
    function confirmNumber(field, recommended) {
        const value = parseInt(field.text)
        return isNaN(value) ? recommended : value
    }
    // A decimal typed with "." or ","; NaN when there is none.
    function typedNumber(text) {
        return text.trim() === "" ? NaN : Number(text.trim().replace(",", "."))
    }
    function speedForText(text) {
        const percent = typedNumber(text)
        return isNaN(percent) ? 1.0 : Math.min(2.0, Math.max(0.5, percent / 100))
    }
    function boostForText(text) {
        const db = typedNumber(text)
        return isNaN(db) ? 0 : db
    }
    function thresholdForText(text) {
        const db = typedNumber(text)
        return isNaN(db) ? -40 : -db
    }
    function writeStt(name, value) {
        if (sttContext)
            sttContext[name] = value
    }

    property int pendingStyleId: -1
    // Held as data, not as a shown text: the terms come in Japanese only.
    property var licenseText: ""

    function escapeHtml(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    function linkifyLine(line) {
        const pattern = /https?:\/\/[^\s)）」]+/g
        let result = ""
        let last = 0
        let match
        while ((match = pattern.exec(line)) !== null) {
            result += escapeHtml(line.slice(last, match.index))
            const address = escapeHtml(match[0])
            result += "<a href=\"" + address.replace(/"/g, "&quot;") + "\">" + address + "</a>"
            last = match.index + match[0].length
        }
        return result + escapeHtml(line.slice(last))
    }
    function voicevoxLicenseToRichText(text) {
        const lines = text.split("\n").map((line) => {
            const trimmed = line.trim()
            if (trimmed === "")
                return ""
            if (trimmed === "---")
                return "<hr>"
            const heading = /^#{1,6}\s*(.*)$/.exec(trimmed)
            if (heading)
                return "<b>" + escapeHtml(heading[1]) + "</b>"
            return linkifyLine(line)
        })
        return "<style>a { color: " + XWStyle.medThemeColor + "; text-decoration: underline; }</style>" + lines.join("<br>")
    }
    // The terms' sections that name the style's character, or the whole text when none does.
    function voicevoxLicenseSectionFor(modelName) {
        const cut = modelName.indexOf(" - ")
        const character = cut >= 0 ? modelName.slice(0, cut) : modelName
        const pieces = licenseText.split("##").slice(1).filter((piece) => piece.indexOf(character) >= 0)
        const chosen = pieces.length > 0 ? pieces.map((piece) => "##" + piece).join("\n") : licenseText
        return voicevoxLicenseToRichText(chosen)
    }

    AiHelp {
        id: help
    }

    XWDialog {
        id: consentDialog
        objectName: "voiceConsentDialog"
        title: qsTr("VOICEVOX キャラクターライセンス")
        width: 520
        height: 340
        modality: Qt.ApplicationModal
        mainIconVisible: false
        mainTextFormat: Text.RichText
        acceptText: qsTr("同意")
        rejectVisible: false
        onAccepted: if (root.chat) root.chat.ttsStyleId = root.pendingStyleId
        onVisibleChanged: if (!visible) root.syncVoiceSelection()
    }

    helpUrl: help.pageUrl(App.VizaGui.optionContext ? App.VizaGui.optionContext.languageIndex : 0)
    connectionStatus: chat ? chat.connectionStatus : "Disconnected"
    insecureApiKey: !!chat && chat.isInsecureApiKeyUrl(urlField.text.trim(), apiKeyField.text)
    ttsAvailable: !!chat && chat.ttsAvailable
    ttsEnabled: !!chat && chat.ttsEnabled
    voicevoxModelInstalled: !!chat && chat.voicevoxModelInstalled
    voicevoxDownloadState: chat ? chat.voicevoxDownloadState : "Idle"
    voicevoxDownloadProgress: chat ? chat.voicevoxDownloadProgress : 0
    voicevoxDownloadError: chat && chat.voicevoxDownloadError ? chat.voicevoxDownloadError : ""
    voiceNames: voiceStyles.map((style) => style.name)
    outputDeviceNames: chat ? chat.ttsOutputDeviceNames : []
    sttDownloadState: sttValue("downloadState", "")
    sttDownloadProgress: sttValue("downloadProgress", 0)
    sttDownloadError: sttValue("downloadError", "")
    emotionStatus: emotionContext ? emotionContext.status : ""
    emotionServerStandIn: !!emotionContext && emotionContext.serverStandIn === true
    customFields: chat ? chat.profileCustomFields : []
    roundTripCount: chat ? chat.roundTripCount : 0
    sttState: sttValue("state", "Unavailable")
    inputDeviceNames: sttValue("inputDeviceNames", [])
    inputDeviceAvailable: sttValue("inputDeviceAvailable", false)
    levelPreviewActive: sttValue("levelPreviewActive", false)
    audioLevelDb: sttValue("audioLevelDb", -60)
    backgroundHotkeyEnabled: sttValue("backgroundHotkeyEnabled", false)
    noiseSuppression: sttValue("noiseSuppression", 1)
    readonly property var toggleToTalkItem: sttValue("toggleToTalkKey", null)
    readonly property var pushToTalkItem: sttValue("pushToTalkKey", null)
    toggleToTalkKey: toggleToTalkItem ? toggleToTalkItem.key : ""
    toggleToTalkDuplicate: !!toggleToTalkItem && toggleToTalkItem.duplicate
    toggleToTalkBackground: !!toggleToTalkItem && toggleToTalkItem.backgroundEnabled
    pushToTalkKey: pushToTalkItem ? pushToTalkItem.key : ""
    pushToTalkDuplicate: !!pushToTalkItem && pushToTalkItem.duplicate
    pushToTalkBackground: !!pushToTalkItem && pushToTalkItem.backgroundEnabled
    subtitleEnabled: !!subtitleContext && subtitleContext.enabled
    subtitleFolderPath: subtitleContext ? subtitleContext.folderPath : ""
    subtitleObsState: subtitleContext && subtitleContext.obsState !== undefined ? subtitleContext.obsState : "Idle"
    subtitleErrorText: subtitleContext && subtitleContext.errorText ? subtitleContext.errorText : ""

    // --- Chat AI ---
    urlField.externalText: chat ? chat.baseUrl : ""
    urlField.onEditingFinished: if (chat) { chat.baseUrl = urlField.text.trim(); chat.fetchModels() }
    modelField.externalText: chat ? chat.modelName : ""
    modelField.onEditingFinished: if (chat) chat.modelName = modelField.text.trim()
    apiKeyField.onEditingFinished: if (chat) { chat.apiKey = apiKeyField.text; chat.fetchModels() }
    systemPromptArea.text: chat ? chat.systemPrompt : ""
    systemPromptArea.onEditingFinished: if (chat) chat.systemPrompt = systemPromptArea.text

    // --- Profile ---
    nicknameField.externalText: chat ? chat.profileNickname : ""
    nicknameField.onEditingFinished: if (chat) chat.profileNickname = nicknameField.text
    likesField.externalText: chat ? chat.profileLikes : ""
    likesField.onEditingFinished: if (chat) chat.profileLikes = likesField.text
    dislikesField.externalText: chat ? chat.profileDislikes : ""
    dislikesField.onEditingFinished: if (chat) chat.profileDislikes = dislikesField.text
    hobbiesField.externalText: chat ? chat.profileHobbies : ""
    hobbiesField.onEditingFinished: if (chat) chat.profileHobbies = hobbiesField.text
    onUpdateCustomField: (key, value) => { if (chat) chat.setProfileCustomField(key, value) }
    onRemoveCustomField: (key) => { if (chat) chat.removeProfileCustomField(key) }
    customAddButton.onClicked: {
        if (chat)
            chat.setProfileCustomField(customKeyField.text, customValueField.text)
        customKeyField.text = ""
        customValueField.text = ""
    }

    // --- Speech output ---
    ttsSwitch.checked: root.ttsEnabled
    ttsSwitch.onToggled: if (chat) chat.ttsEnabled = ttsSwitch.checked
    voicevoxDownloadButton.onClicked: if (chat) chat.downloadVoicevoxData()
    voicevoxCancelButton.onClicked: if (chat) chat.cancelVoicevoxDownload()
    volumeSlider.value: chat ? chat.ttsVolume : 1
    volumeSlider.onMoved: if (chat) chat.ttsVolume = volumeSlider.value
    function storedSpeed() { return chat ? chat.ttsSpeed : 1 }
    speedSlider.value: storedSpeed()
    speedSlider.onMoved: if (chat) chat.ttsSpeed = speedSlider.value
    // Typing moves the slider at once; the speed is kept when the field is confirmed, and the
    // slider follows the stored speed again.
    speedField.onTextEdited: speedSlider.value = speedForText(speedField.text)
    speedField.onEditingFinished: {
        if (chat)
            chat.ttsSpeed = speedSlider.value
        speedSlider.value = Qt.binding(storedSpeed)
    }
    // A voice is chosen only once its usage terms are agreed to.
    voiceComboBox.onActivated: (index) => {
        if (index < 0 || index >= voiceStyles.length)
            return
        pendingStyleId = voiceStyles[index].styleId
        consentDialog.mainText = voicevoxLicenseSectionFor(voiceStyles[index].name)
        consentDialog.show()
    }
    outputDeviceComboBox.onActivated: (index) => { if (chat) chat.ttsOutputDeviceIndex = index }

    // --- Speech input ---
    sttDownloadButton.onClicked: if (sttContext && sttContext.downloadModel) sttContext.downloadModel()
    sttCancelButton.onClicked: if (sttContext && sttContext.cancelDownload) sttContext.cancelDownload()
    inputDeviceComboBox.onActivated: (index) => writeStt("inputDeviceIndex", index)
    inputBoostSlider.value: sttValue("inputBoostDb", 0)
    inputBoostSlider.onMoved: writeStt("inputBoostDb", inputBoostSlider.value)
    inputBoostField.externalText: Number(sttValue("inputBoostDb", 0)).toFixed(1)
    inputBoostField.onTextEdited: writeStt("inputBoostDb", boostForText(inputBoostField.text))
    micTestButton.onClicked: {
        if (!sttContext)
            return
        if (levelPreviewActive)
            sttContext.stopLevelPreview()
        else
            sttContext.startLevelPreview()
    }
    thresholdSlider.value: sttValue("silenceThresholdDb", -40)
    thresholdSlider.onMoved: writeStt("silenceThresholdDb", thresholdSlider.value)
    thresholdField.externalText: (-Number(sttValue("silenceThresholdDb", -40))).toFixed(1)
    thresholdField.onTextEdited: writeStt("silenceThresholdDb", thresholdForText(thresholdField.text))
    onNoiseSuppressionChosen: (level) => writeStt("noiseSuppression", level)
    toggleToTalkRow.keySelector.onSelected: (keys) => { if (toggleToTalkItem) toggleToTalkItem.key = keys }
    toggleToTalkRow.clearButton.onClicked: if (toggleToTalkItem) toggleToTalkItem.key = ""
    toggleToTalkRow.backgroundButton.onClicked: {
        if (toggleToTalkItem)
            toggleToTalkItem.backgroundEnabled = !toggleToTalkItem.backgroundEnabled
    }
    pushToTalkRow.keySelector.onSelected: (keys) => { if (pushToTalkItem) pushToTalkItem.key = keys }
    pushToTalkRow.clearButton.onClicked: if (pushToTalkItem) pushToTalkItem.key = ""
    pushToTalkRow.backgroundButton.onClicked: {
        if (pushToTalkItem)
            pushToTalkItem.backgroundEnabled = !pushToTalkItem.backgroundEnabled
    }

    // --- Emotion analysis ---
    emotionSwitch.checked: !!emotionContext && emotionContext.enabled
    emotionSwitch.onToggled: if (emotionContext) emotionContext.enabled = emotionSwitch.checked
    emotionDownloadButton.onClicked: if (emotionContext) emotionContext.downloadModel()
    emotionCancelButton.onClicked: if (emotionContext) emotionContext.cancelDownload()

    // --- Captions ---
    subtitleSwitch.checked: !!subtitleContext && subtitleContext.enabled
    subtitleSwitch.onToggled: if (subtitleContext) subtitleContext.enabled = subtitleSwitch.checked
    subtitleFileRadio.checked: !subtitleContext || subtitleContext.mode === "File"
    subtitleFileRadio.onClicked: if (subtitleContext) subtitleContext.mode = "File"
    subtitleObsRadio.checked: !!subtitleContext && subtitleContext.mode === "ObsWebSocket"
    subtitleObsRadio.onClicked: if (subtitleContext) subtitleContext.mode = "ObsWebSocket"
    subtitleBaseNameField.externalText: subtitleContext ? subtitleContext.baseName : ""
    subtitleBaseNameField.onEditingFinished: {
        if (subtitleBaseNameField.text.trim() === "")
            subtitleBaseNameField.text = "subtitle"
        if (subtitleContext && !subtitleBaseNameField.hasInvalidFileName)
            subtitleContext.baseName = subtitleBaseNameField.text.trim()
    }
    subtitleCopyButton.onClicked: if (subtitleContext) subtitleContext.copyFolderPath()
    subtitleWsUrlField.externalText: subtitleContext ? subtitleContext.wsUrl : ""
    subtitleWsUrlField.onEditingFinished: if (subtitleContext) subtitleContext.wsUrl = subtitleWsUrlField.text
    subtitlePasswordField.onEditingFinished: if (subtitleContext) subtitleContext.wsPassword = subtitlePasswordField.text
    subtitleSourceField.externalText: subtitleContext ? subtitleContext.sourceName : ""
    subtitleSourceField.onEditingFinished: if (subtitleContext) subtitleContext.sourceName = subtitleSourceField.text

    // --- Cost limits ---
    runawayGuard.limitSwitch.checked: !!chat && chat.runawayGuardEnabled
    runawayGuard.limitSwitch.onToggled: if (chat) chat.runawayGuardEnabled = runawayGuard.limitSwitch.checked
    runawayGuard.value: chat ? chat.runawayGuardMinutes : 0
    runawayGuard.field.externalText: chat ? String(Math.round(chat.runawayGuardMinutes)) : ""
    runawayGuard.field.onEditingFinished: if (chat) chat.runawayGuardMinutes = confirmNumber(runawayGuard.field, 120)
    roundTripLimit.limitSwitch.checked: !!chat && chat.roundTripLimitEnabled
    roundTripLimit.limitSwitch.onToggled: if (chat) chat.roundTripLimitEnabled = roundTripLimit.limitSwitch.checked
    roundTripLimit.value: chat ? chat.roundTripLimit : 0
    roundTripLimit.field.externalText: chat ? String(Math.round(chat.roundTripLimit)) : ""
    roundTripLimit.field.onEditingFinished: if (chat) chat.roundTripLimit = confirmNumber(roundTripLimit.field, 1500)
    summarize.limitSwitch.checked: !!chat && chat.summarizeEnabled
    summarize.limitSwitch.onToggled: if (chat) chat.summarizeEnabled = summarize.limitSwitch.checked
    summarize.value: chat ? chat.summarizeInterval : 0
    summarize.field.externalText: chat ? String(Math.round(chat.summarizeInterval)) : ""
    summarize.field.onEditingFinished: if (chat) chat.summarizeInterval = confirmNumber(summarize.field, 10)

    onVoiceStylesChanged: Qt.callLater(syncVoiceSelection)
    onOutputDeviceNamesChanged: Qt.callLater(syncOutputDeviceSelection)
    onInputDeviceNamesChanged: Qt.callLater(syncInputDeviceSelection)
    Connections {
        target: root.sttContext
        ignoreUnknownSignals: true
        function onInputDeviceIndexChanged() { Qt.callLater(root.syncInputDeviceSelection) }
    }
    Connections {
        target: root.chat
        function onTtsStyleIdChanged() { Qt.callLater(root.syncVoiceSelection) }
        function onTtsOutputDeviceIndexChanged() { Qt.callLater(root.syncOutputDeviceSelection) }
    }
    Component.onCompleted: {
        if (App.VizaGui.aboutContext)
            licenseText = App.VizaGui.aboutContext.readTextFile(":/qml/licenses/voicevox_models.txt")
        syncVoiceSelection()
        syncOutputDeviceSelection()
        syncInputDeviceSelection()
    }
}
