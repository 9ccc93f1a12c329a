import QtQuick

// The AI assistant's page of the online manual, in Japanese or English.
QtObject {
    readonly property string manualHost: "https://docs.orvena.example/viza"
    function pageUrl(languageIndex) {
        return manualHost + (languageIndex === 0 ? "/manual/ai-assistant/" : "/en/manual/ai-assistant/")
    }
}
