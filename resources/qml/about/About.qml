import QtQuick
import XWContext as App

// The about box's form bound to the about context; the licence texts are read once, when the
// form is complete, and only for the panels this build shows.
AboutForm {
    id: root

    readonly property var context: App.VizaGui.aboutContext || null
    readonly property var options: App.VizaGui.optionContext || null

    detailVersion: context ? context.detailVersion : ""
    versionToolTip: context ? context.gitHash + "\n" + context.gitBranch : ""
    ovrLipSyncEnabled: context ? context.ovrLipSyncEnabled : false
    sttBackendAvailable: context ? context.sttBackendAvailable : false
    spout2Available: options ? options.spout2Available : false
    syphonAvailable: options ? options.syphonAvailable : false

    onAboutQtClicked: if (context) context.aboutQt()

    Component.onCompleted: {
        if (!context)
            return
        const texts = {}
        for (const library of root.libraries) {
            if (library.shown)
                texts[library.file] = context.readTextFile(":/qml/licenses/" + library.file)
        }
        root.licenseTexts = texts
    }
}
