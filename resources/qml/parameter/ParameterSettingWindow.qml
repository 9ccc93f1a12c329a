import QtQuick
import XWContext as App
import "../component"
import "../videos/parameter_settings_tutorial.js" as TutorialClips

// The parameter settings window of one model. The first time it shows it offers the tutorial
// video (unless the user declined it for good), which its menu plays at any time; the camera
// menu's lip-sync entry opens it on the lip-sync settings.
Window {
    id: root

    property var paramCtx: null
    // The tutorial question, made when it is first asked.
    property var checkDialog: null
    property bool hasBeenShown: false
    // 0 is Japanese.
    property int languageIndex: App.VizaGui.optionContext ? App.VizaGui.optionContext.languageIndex : 0
    readonly property url tutorialVideoUrl: languageIndex === 0 ? "qrc:/qml/videos/parameter_settings_tutorial_jp.mp4"
                                                                : "qrc:/qml/videos/parameter_settings_tutorial_en.mp4"
    // The length of the tutorial in milliseconds, measured when the clip was made.
    readonly property int tutorialDuration: languageIndex === 0 ? TutorialClips.durations.jp : TutorialClips.durations.en
    readonly property alias parameterSetting: parameterSetting
    readonly property alias videoPlayer: videoPlayer

    width: 856
    height: 737
    minimumWidth: 500
    minimumHeight: 440
    visible: false
    flags: XWStyle.windowFlags
    color: XWStyle.backgroundColor

    function showLipsyncSettings() {
        parameterSetting.currentTabIndex = parameterSetting.otherTabIndex
        parameterSetting.otherSettingsPanel.select(1)
    }

    function showTutorialVideo() {
        videoPlayer.source = root.tutorialVideoUrl
        videoPlayer.open()
    }

    // "%1:%2" with the whole minutes and the seconds left over, the seconds in two digits as a
    // clock shows them ("0:06").
    function durationText(ms) {
        const seconds = Math.max(0, Math.floor(ms / 1000))
        return qsTr("パラメータ設定についてのチュートリアル動画があります。再生しますか？\n再生時間は%1:%2です。")
            .arg(Math.floor(seconds / 60)).arg(String(seconds % 60).padStart(2, "0"))
    }

    function askTutorial() {
        if (!checkDialog) {
            const component = Qt.createComponent("qrc:/qml/component/XWDialog.qml")
            checkDialog = component.status === Component.Ready ? component.createObject(root, {
                title: qsTr("再生確認"),
                mainText: durationText(root.tutorialDuration),
                cancelVisible: false,
                nodisplayVisible: true,
                nodisplayText: qsTr("次回から表示しない"),
                transientParent: root
            }) : null
            if (!checkDialog) {
                console.warn("Error creating object", component.errorString())
                return
            }
            const dialog = checkDialog
            dialog.mainText = Qt.binding(() => root.durationText(root.tutorialDuration))
            dialog.accepted.connect(() => {
                XWSettings.parameterWindow.visibleTutorialVideo = !dialog.nodisplay
                root.showTutorialVideo()
            })
            dialog.rejected.connect(() => XWSettings.parameterWindow.visibleTutorialVideo = !dialog.nodisplay)
        }
        XWFunctions.putInCenter(checkDialog, root)
        checkDialog.show()
        checkDialog.raise()
    }

    onVisibleChanged: {
        if (!visible || hasBeenShown)
            return
        hasBeenShown = true
        if (XWSettings.parameterWindow.visibleTutorialVideo)
            tutorialTimer.start()
    }
    onClosing: {
        videoPlayer.close()
        parameterSetting.addPopup.close()
    }

    Timer {
        id: tutorialTimer
        interval: 10
        onTriggered: root.askTutorial()
    }

    // A click on an empty spot takes the focus from the text fields.
    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    ParameterSetting {
        id: parameterSetting
        objectName: "parameterSetting"
        anchors.fill: parent
        paramCtx: root.paramCtx
        onTutorialVideoRequested: root.showTutorialVideo()
    }

    XWVideoPlayer {
        id: videoPlayer
        objectName: "tutorialVideo"
        parent: root.contentItem
        width: Math.min(root.width, root.height * 16 / 9) - 160
        height: width * 9 / 16 + 32
        x: (root.width - width) / 2
        y: (root.height - height) / 2
    }

    XWWindowLogger {
        target: root
    }
}
