pragma Singleton
import QtQuick
import Qt.labs.settings

// The QML side's preferences, one group per window, kept in the default settings store under
// the group's category with the property names as keys.
QtObject {
    // The editor link's open copy dialog: the main screen destroys it before opening another.
    property var morvexCopyDialog: null

    readonly property Settings mainWindow: Settings {
        category: "mainWindow"
        property int width: 1440
        property int height: 810
        property bool sizeFixed: false
        property bool browseNotice: true
        property bool resetModelNotice: true
        property bool renderSizeFixed: false
        property int renderWidth: 1920
        property int renderHeight: 1080
        property bool renderSizeFromPrint: false
        property bool usingPrintPresets: true
        property int printDpi: 300
        property int printWidthMm: 297
        property int printHeightMm: 210
    }

    readonly property Settings parameterWindow: Settings {
        id: parameterWindow
        category: "parameterWindow"
        property bool visibleTutorialVideo: true
        property bool visibleSourceValue: true
        property bool displayBased: true
        property int displayIndex: 0
        property list<string> foldedCategories: []
        property list<string> foldedParameters: []

        signal foldedCategoryAdded(string name)
        signal foldedCategoryRemoved(string name)
        signal foldedParameterAdded(string name)
        signal foldedParameterRemoved(string name)

        function addFoldedCategories(name) {
            if (foldedCategories.indexOf(name) >= 0)
                return
            foldedCategories = foldedCategories.concat([name])
            foldedCategoryAdded(name)
        }
        function removeFoldedCategories(name) {
            if (foldedCategories.indexOf(name) < 0)
                return
            foldedCategories = foldedCategories.filter(function (folded) { return folded !== name })
            foldedCategoryRemoved(name)
        }
        function addFoldedParameters(name) {
            if (foldedParameters.indexOf(name) >= 0)
                return
            foldedParameters = foldedParameters.concat([name])
            foldedParameterAdded(name)
        }
        function removeFoldedParameters(name) {
            if (foldedParameters.indexOf(name) < 0)
                return
            foldedParameters = foldedParameters.filter(function (folded) { return folded !== name })
            foldedParameterRemoved(name)
        }
    }

    readonly property Settings modelWindow: Settings {
        category: "modelWindow"
        property bool visibleDownloadModel: true
        property bool updateNotice: true
        // Whether the AI-assistant tab shows its usage notice.
        property bool aiAssistantNotice: true
    }

    readonly property Settings itemWindow: Settings {
        category: "itemWindow"
        property bool visibleDownloadItem: true
        property bool updateNotice: true
    }

    readonly property Settings backgroundWindow: Settings {
        category: "backgroundWindow"
        property bool visibleDownloadBackground: true
        property bool updateNotice: true
    }

    readonly property Settings effectWindow: Settings {
        category: "effectWindow"
        property bool visibleDownloadEffect: true
        property bool updateNotice: true
    }

    readonly property Settings updateWindow: Settings {
        category: "updateWindow"
        property string skipVersion: ""
    }

    readonly property Settings cameraWindow: Settings {
        category: "cameraWindow"
        property bool samplingNotice: true
    }

    readonly property Settings aiWindow: Settings {
        category: "aiWindow"
        property bool visibleInitialSetup: true
    }
}
