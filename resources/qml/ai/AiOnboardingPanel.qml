import QtQuick
import XWContext as App

// The setup panel's logic: the connection fields, and the three downloads seen as one.
AiOnboardingPanelForm {
    id: root

    required property var aiChatContext
    required property var sttContext
    required property var emotionContext

    signal closeRequested()

    AiHelp {
        id: help
    }

    readonly property string sttDownload: sttContext && sttContext.downloadState !== undefined ? sttContext.downloadState : ""
    readonly property string voiceDownload: aiChatContext ? aiChatContext.voicevoxDownloadState : ""
    readonly property string emotionStatus: emotionContext ? emotionContext.status : ""
    readonly property bool emotionReady: emotionStatus === "Installed" || emotionStatus === "RuntimeError"

    function partProgress(state, progress) {
        if (state === "Installed" || state === "Extracting")
            return 1
        return state === "Downloading" ? progress : 0
    }

    helpUrl: help.pageUrl(App.VizaGui.optionContext ? App.VizaGui.optionContext.languageIndex : 0)
    insecureApiKey: !!aiChatContext && aiChatContext.isInsecureApiKeyUrl(urlField.text.trim(), apiKeyField.text)
    downloadProgress: (partProgress(sttDownload, sttContext ? sttContext.downloadProgress || 0 : 0)
                       + partProgress(voiceDownload, aiChatContext ? aiChatContext.voicevoxDownloadProgress : 0)
                       + (emotionReady ? 1 : 0)) / 3
    downloadInProgress: sttDownload === "Downloading" || sttDownload === "Extracting" || emotionStatus === "Downloading"
                        || voiceDownload === "Downloading" || voiceDownload === "Extracting"
    downloadExtracting: sttDownload === "Extracting" || voiceDownload === "Extracting"
    downloadError: sttDownload === "Error" || voiceDownload === "Error" || emotionStatus === "DownloadError"
    downloadCompleted: sttDownload === "Installed" && !!aiChatContext && aiChatContext.voicevoxModelInstalled && emotionReady

    downloadButton.enabled: (!downloadInProgress || downloadError) && !downloadCompleted
    confirmButton.enabled: urlField.text.trim() !== "" && !insecureApiKey

    downloadButton.onClicked: {
        if (aiChatContext)
            aiChatContext.downloadVoicevoxData()
        if (sttContext && sttContext.downloadModel)
            sttContext.downloadModel()
        if (emotionContext && !emotionReady)
            emotionContext.downloadModel()
    }
    skipButton.onClicked: root.closeRequested()
    // An empty field keeps what is stored: above all, the stored key is never blanked.
    confirmButton.onClicked: {
        if (aiChatContext) {
            if (urlField.text.trim() !== "")
                aiChatContext.baseUrl = urlField.text.trim()
            if (modelField.text.trim() !== "")
                aiChatContext.modelName = modelField.text.trim()
            if (apiKeyField.text.trim() !== "")
                aiChatContext.apiKey = apiKeyField.text.trim()
        }
        root.closeRequested()
    }
}
