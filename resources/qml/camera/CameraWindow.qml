import QtQuick
import QtQuick.Controls.Basic
import XWContext as App
import "../component"

// The camera window of a scene window: the preview with the landmarks, the devices, the
// calibrations and the adjusters of the current model.
Window {
    id: root

    property var cameraCtx: null
    readonly property var windowState: cameraCtx ? cameraCtx.windowState : null
    readonly property bool showTrackingFaq: windowState ? windowState.showTrackingFaq : false
    readonly property bool showBusyFaq: windowState ? windowState.showBusyFaq : false
    property bool samplingNoticeShown: false
    readonly property var input: App.VizaGui.input

    signal calibrated()

    width: 800
    height: 640
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags
    title: qsTr("カメラ")

    function openSamplingWizard() {
        if (!cameraCtx || !cameraCtx.usingWebCamera)
            return
        wizard.start()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    CameraWindowForm {
        id: form
        anchors.fill: parent
        cameraCtx: root.cameraCtx
        busy: root.windowState ? root.windowState.busy : true
        showBusyFaq: root.showBusyFaq
        showTrackingFaq: root.showTrackingFaq
        webcamNames: root.input ? (root.input.webcamNameList || []) : []
        mobileNames: root.input ? (root.input.mobileNameList || []) : []
        collaborationNames: root.input ? (root.input.collaborationNameList || []) : []
        onAutoSettingClicked: root.openSamplingWizard()
        onResetClicked: if (root.cameraCtx && root.cameraCtx.calibrate()) root.calibrated()
        Component.onCompleted: if (root.cameraCtx) root.cameraCtx.setVideoOutput(form.preview)
    }

    Binding {
        target: root.windowState
        when: root.windowState !== null
        property: "formVisible"
        value: root.visible && form.visible
    }
    Binding {
        target: root.windowState
        when: root.windowState !== null
        property: "previewVisible"
        value: form.preview.visible
    }

    Timer {
        id: noticeTimer
        interval: 10
        onTriggered: {
            if (!XWSettings.cameraWindow.samplingNotice || root.samplingNoticeShown)
                return
            if (!root.cameraCtx || !root.cameraCtx.usingWebCamera)
                return
            root.samplingNoticeShown = true
            notice.nodisplay = false
            XWFunctions.putInCenter(notice, root)
            notice.show()
        }
    }
    onVisibleChanged: if (visible) noticeTimer.restart()

    XWDialog {
        id: notice
        objectName: "samplingNotice"
        width: 500
        height: 240
        visible: false
        title: qsTr("自動設定を開始する")
        mainText: qsTr("フェイストラッキングの入力範囲について、自動設定を開始しますか？") + "\n"
                  + qsTr("設定すると、モデルがハキハキと動くようになります。") + "\n"
                  + qsTr("あとから再設定することも可能です。")
        nodisplayVisible: true
        nodisplayText: qsTr("次回から表示しない")
        cancelVisible: false
        onAccepted: {
            console.log("start auto setting")
            XWSettings.cameraWindow.samplingNotice = !notice.nodisplay
            root.openSamplingWizard()
        }
        onRejected: XWSettings.cameraWindow.samplingNotice = !notice.nodisplay
    }

    SamplingWizard {
        id: wizard
        objectName: "samplingWizard"
        cameraCtx: root.cameraCtx
        transientParent: root
        visible: false
    }
}
