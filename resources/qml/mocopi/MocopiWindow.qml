import QtQuick
import XWContext as App
import "../component"

// The mocopi settings window of a scene window: the receiver, the sender that drives the
// current model, the weight against the camera and the hand-position scale.
Window {
    id: root

    property var mainCtx: null
    property var mocopi: App.VizaGui.mocopi
    readonly property alias form: form

    width: 432
    height: 540
    minimumWidth: 432
    minimumHeight: 540
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags
    title: qsTr("mocopi 設定 【%1】").arg(mainCtx ? (mainCtx.modelName || "") : "")

    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    MocopiWindowForm {
        id: form
        anchors.fill: parent
        mocopi: root.mocopi
        sceneCtx: root.mainCtx ? root.mainCtx.mocopiSceneContext : null
    }
}
