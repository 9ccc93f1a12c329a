import QtQuick
import "../component"

// The model list window of a main window.
Window {
    id: root

    property var mainCtx: null
    readonly property alias modelList: modelList

    title: qsTr("モデル一覧")
    minimumWidth: 684
    minimumHeight: 398
    width: 1010
    height: 610
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    function selectFirstModel() {
        modelList.selectFirstModel()
    }

    ModelList {
        id: modelList
        anchors.fill: parent
        mainCtx: root.mainCtx
        onClose: root.close()
    }

    XWWindowLogger {
        target: root
    }
}
