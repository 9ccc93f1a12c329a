import QtQuick
import QtTest

TestCase {
    id: test
    name: "SubtitleContext"

    // A screen's controls, bound as the AI settings screen binds them.
    QtObject {
        id: screen
        property bool enabled: subtitleContext.enabled
        property string mode: subtitleContext.mode
        property string baseName: subtitleContext.baseName
        property string folderPath: subtitleContext.folderPath
        property string wsUrl: subtitleContext.wsUrl
        property string sourceName: subtitleContext.sourceName
        property string errorText: subtitleContext.errorText
    }

    SignalSpy { id: passwordSpy; target: subtitleContext; signalName: "wsPasswordChanged" }
    SignalSpy { id: modeSpy; target: subtitleContext; signalName: "modeChanged" }
    SignalSpy { id: errorSpy; target: subtitleContext; signalName: "errorTextChanged" }

    function test_1_defaults() {
        compare(screen.enabled, false)
        compare(screen.mode, "File")
        compare(screen.baseName, "subtitle")
        compare(screen.folderPath, subtitleProbe.dataFolder())
        compare(screen.wsUrl, "ws://localhost:4455")
        compare(screen.sourceName, "AI 字幕")
        compare(screen.errorText, "")
        compare(subtitleContext.objectName, "Subtitle")
    }

    function test_2_passwordIsReadOnlyWhenAsked() {
        // Stored after the core started: only a first read now finds it.
        compare(subtitleContext.wsPassword, "stored-secret")
        subtitleContext.wsPassword = "stored-secret"
        compare(passwordSpy.count, 0)
        subtitleContext.wsPassword = "new-secret"
        compare(passwordSpy.count, 1)
        compare(subtitleProbe.storedPassword(), "new-secret")
        subtitleContext.wsPassword = ""
        compare(passwordSpy.count, 2)
        compare(subtitleProbe.storedPassword(), "")
    }

    function test_3_writesReachTheServiceAndComeBack() {
        subtitleContext.enabled = true
        compare(screen.enabled, true)
        subtitleContext.enabled = false
        compare(screen.enabled, false)
        subtitleContext.wsUrl = "ws://127.0.0.1:4460"
        compare(screen.wsUrl, "ws://127.0.0.1:4460")
        subtitleContext.sourceName = "字幕"
        compare(screen.sourceName, "字幕")
        subtitleContext.baseName = " live "
        compare(screen.baseName, "live")
        compare(subtitleProbe.filePath(), subtitleProbe.dataFolder() + "/live.txt")
        compare(screen.folderPath, subtitleProbe.dataFolder())

        modeSpy.clear()
        subtitleContext.mode = "ObsWebSocket"
        compare(screen.mode, "ObsWebSocket")
        subtitleContext.mode = "nonsense"
        compare(screen.mode, "File")
        subtitleContext.mode = "File"
        compare(modeSpy.count, 2)
    }

    function test_4_refusedNamesShowEachError() {
        errorSpy.clear()
        subtitleContext.baseName = "../outside"
        compare(screen.baseName, "live")
        compare(screen.errorText, "字幕ファイル名が不正です: ../outside")
        subtitleContext.baseName = "../outside"
        compare(errorSpy.count, 2)
    }

    function test_5_copyFolderPath() {
        subtitleProbe.setClipboardText("something else")
        subtitleContext.copyFolderPath()
        compare(subtitleProbe.clipboardText(), subtitleProbe.dataFolder())
    }
}
