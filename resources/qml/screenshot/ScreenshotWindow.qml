import QtQuick
import XWContext as App
import "../component"

// The preview of a screenshot taken with the button: it can be cropped, copied or saved. Every
// close drops the kept picture, so the image provider holds at most the one on display.
Window {
    id: root

    property var mainCtx: null
    // The image-provider key of the picture shown, empty when none.
    property string path: ""
    property var helpWindow: null
    // Where the kept pictures are served.
    property string imageProvider: "image://livecore/"
    readonly property var copyToolTip: form.copyToolTip

    minimumWidth: 400
    minimumHeight: 520
    width: 640
    height: 560
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags
    title: qsTr("スクリーンショットプレビュー")

    function copy() {
        if (!mainCtx)
            return
        const c = form.cropper
        const ok = mainCtx.copyCaptureImage(path, c.cropX, c.cropY, c.cropW, c.cropH)
        form.copyToolTip.text = ok ? qsTr("コピーしました") : qsTr("コピーに失敗しました")
        form.copyToolTip.open()
    }
    function save() {
        if (mainCtx && path !== "") {
            const c = form.cropper
            mainCtx.saveCaptureImage(path, c.cropX, c.cropY, c.cropW, c.cropH)
        }
        close()
    }
    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            helpWindow = component.status === Component.Ready
                ? component.createObject(null, { type: "screenshot", headerText: qsTr("スクリーンショット") }) : null
            if (!helpWindow) {
                console.log("Error creating object", component.errorString())
                return
            }
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow)
        helpWindow.show()
        helpWindow.raise()
    }

    ScreenshotWindowForm {
        id: form
        anchors.fill: parent
        cropper.imageSource: root.path !== "" ? root.imageProvider + root.path : "qrc:/qml/images/noimage.png"
        copyButton.enabled: !copyToolTip.visible
        copyButton.onClicked: root.copy()
        helpButton.onClicked: root.showHelp()
        saveButton.enabled: root.path !== ""
        saveButton.onClicked: root.save()
        discardButton.onClicked: root.close()
    }

    onClosing: {
        if (mainCtx && path !== "")
            mainCtx.removeCaptureImage(path)
        path = ""
    }
    Component.onDestruction: {
        if (helpWindow)
            helpWindow.destroy()
    }
}
