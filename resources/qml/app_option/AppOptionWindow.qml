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
        hagsEnabled: !!App.VizaGui.hagsEnabled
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
        mainText: [
            qsTr("① ご提供いただいたログ情報は、お問い合わせいただいた不具合の調査目的のみに使用し、契約上の「秘密情報」として適切に管理いたします。"),
            qsTr("② 調査を円滑に進めるため、業務委託先などの第三者にログ情報を開示する場合があります。その際は、当社と同等の秘密保持義務を課し、情報の適正な取扱いを徹底いたします。"),
            qsTr("③ 提供いただいたログ情報およびそれに得られた調査結果について、個人が特定されない形に加工したうえで、他のorvenaVIZAユーザーに共有・周知することがあります。（特定の環境下で不具合が発生することが確認された場合等）")
        ].join("<br/>")
        mainTextFormat: Text.RichText
        width: 640
        height: totalHeight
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
