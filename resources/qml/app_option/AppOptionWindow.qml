import QtQuick
import "../component"
// Qualified: the module also names the component folder's singletons as plain types.
import XWContext as App

// The options window, opened from a scene window with that window's main context, its
// geometry and whether a timed screenshot is running.
Window {
    id: root

    property var mainCtx: null
    property var mainWindowGeometry: null
    property bool timerScreenshotRunning: false
    readonly property var option: App.VizaGui.optionContext
    readonly property alias page: page

    title: qsTr("オプション")
    flags: XWStyle.windowFlags
    width: 900
    height: 560
    minimumWidth: 750
    color: XWStyle.backgroundColor

    AppOption {
        id: page
        objectName: "appOption"
        anchors.fill: parent
        option: root.option
        mainCtx: root.mainCtx
        sttCtx: App.VizaGui.sttContext
        hagsEnabled: App.VizaGui.hagsEnabled
        mainWindowGeometry: root.mainWindowGeometry
        timerScreenshotRunning: root.timerScreenshotRunning
        onObsPluginDialogRequested: root.showCentred(obsPluginDialog)
        onConsentDialogRequested: root.showCentred(consentDialog)
        onPrintSizeTooBig: root.showCentred(tooBigDialog)
        onPrintSizeTooSmall: root.showCentred(tooSmallDialog)
        onErrorCheckRequested: (report) => {
            errorCheckWindow.report = report
            errorCheckWindow.show()
            errorCheckWindow.raise()
        }
    }

    function showCentred(dialog) {
        XWFunctions.putInCenter(dialog, root)
        dialog.show()
        dialog.raise()
    }

    XWDialog {
        id: obsPluginDialog
        objectName: "obsPluginDialog"
        title: qsTr("OBSプラグインについて")
        mainText: qsTr("OBSプラグインを使うと、OBS Studio に直接映像を送ることができます。プラグインはダウンロードページから入手してください。")
        acceptText: qsTr("ダウンロード")
        rejectText: qsTr("OK")
        cancelVisible: false
        onAccepted: Qt.openUrlExternally(qsTr("https://orvena.example/download/#OBSPlugin"))
    }
    XWDialog {
        id: consentDialog
        objectName: "consentDialog"
        title: qsTr("同意事項")
        mainText: qsTr("1. 提出されたログは、報告された問題の調査のためにのみ使用し、機密として扱います。\n2. 調査のため、同じ守秘義務を負う委託先に開示することがあります。\n3. 調査で得られた知見は、個人を特定できない形で他のユーザーと共有することがあります。")
        acceptText: qsTr("同意する")
        rejectVisible: false
        onAccepted: if (root.option) root.option.createLogZip()
    }
    XWDialog {
        id: tooBigDialog
        title: qsTr("印刷用設定")
        mainText: qsTr("解像度が設定できません。\n設定可能な最大値を上回っています。")
        acceptText: qsTr("OK")
        rejectVisible: false
        cancelVisible: false
        error: true
    }
    XWDialog {
        id: tooSmallDialog
        title: qsTr("印刷用設定")
        mainText: qsTr("解像度が設定できません。\n設定可能な最小値を下回っています。")
        acceptText: qsTr("OK")
        rejectVisible: false
        cancelVisible: false
        error: true
    }
    ErrorCheckWindow {
        id: errorCheckWindow
        objectName: "errorCheckWindow"
    }

    XWWindowLogger {
        target: root
    }
}
