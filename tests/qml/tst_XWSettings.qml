import QtQuick
import QtTest
import "qrc:/qml/component"

TestCase {
    name: "XWSettings"

    SignalSpy { id: added; target: XWSettings.parameterWindow; signalName: "foldedCategoryAdded" }
    SignalSpy { id: removed; target: XWSettings.parameterWindow; signalName: "foldedCategoryRemoved" }
    SignalSpy { id: parameterAdded; target: XWSettings.parameterWindow; signalName: "foldedParameterAdded" }
    SignalSpy { id: parameterRemoved; target: XWSettings.parameterWindow; signalName: "foldedParameterRemoved" }

    function test_defaults_data() {
        return [
            { tag: "main width", group: "mainWindow", key: "width", value: 1440 },
            { tag: "main height", group: "mainWindow", key: "height", value: 810 },
            { tag: "size fixed", group: "mainWindow", key: "sizeFixed", value: false },
            { tag: "render width", group: "mainWindow", key: "renderWidth", value: 1920 },
            { tag: "print dpi", group: "mainWindow", key: "printDpi", value: 300 },
            { tag: "print width", group: "mainWindow", key: "printWidthMm", value: 297 },
            { tag: "print height", group: "mainWindow", key: "printHeightMm", value: 210 },
            { tag: "tutorial video", group: "parameterWindow", key: "visibleTutorialVideo", value: true },
            { tag: "display index", group: "parameterWindow", key: "displayIndex", value: 0 },
            { tag: "ai notice", group: "modelWindow", key: "aiAssistantNotice", value: true },
            { tag: "item downloads", group: "itemWindow", key: "visibleDownloadItem", value: true },
            { tag: "background downloads", group: "backgroundWindow", key: "visibleDownloadBackground", value: true },
            { tag: "effect downloads", group: "effectWindow", key: "visibleDownloadEffect", value: true },
            { tag: "skipped version", group: "updateWindow", key: "skipVersion", value: "" },
            { tag: "sampling notice", group: "cameraWindow", key: "samplingNotice", value: true },
            { tag: "initial setup", group: "aiWindow", key: "visibleInitialSetup", value: true },
        ]
    }
    function test_defaults(data) {
        compare(XWSettings[data.group].category, data.group)
        compare(XWSettings[data.group][data.key], data.value)
    }

    function test_foldedCategories() {
        const group = XWSettings.parameterWindow
        added.clear(); removed.clear()
        group.addFoldedCategories("Face")
        group.addFoldedCategories("Eye")
        compare(added.count, 2)
        compare(added.signalArguments[0][0], "Face")
        // A name already folded changes nothing and says nothing.
        group.addFoldedCategories("Face")
        compare(added.count, 2)
        compare(group.foldedCategories.length, 2)
        group.removeFoldedCategories("Mouth")
        compare(removed.count, 0)
        group.removeFoldedCategories("Face")
        compare(removed.count, 1)
        compare(removed.signalArguments[0][0], "Face")
        compare(group.foldedCategories.length, 1)
        compare(group.foldedCategories[0], "Eye")
        group.removeFoldedCategories("Eye")
    }

    function test_foldedParameters() {
        const group = XWSettings.parameterWindow
        parameterAdded.clear(); parameterRemoved.clear()
        group.addFoldedParameters("ParamAngleX")
        group.addFoldedParameters("ParamAngleX")
        compare(parameterAdded.count, 1)
        group.removeFoldedParameters("ParamAngleX")
        group.removeFoldedParameters("ParamAngleX")
        compare(parameterRemoved.count, 1)
        compare(group.foldedParameters.length, 0)
    }

    function test_theCopyDialogIsHeldUntilReplaced() {
        compare(XWSettings.morvexCopyDialog, null)
        XWSettings.morvexCopyDialog = testCase
        compare(XWSettings.morvexCopyDialog, testCase)
        XWSettings.morvexCopyDialog = null
    }

    id: testCase
}
