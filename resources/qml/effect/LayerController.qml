import QtQuick
import "../component"

// The card of one shader-list layer: its header (switch, name, remove, reset, open/close) and
// the drawn layer's own editors. The background and the header drag the card up or down; the
// shader card reorders on release.
Rectangle {
    id: root

    // The drawn layer of the stack and the model layer it draws (null for a layer without one).
    property Item drawnLayer: null
    property QtObject modelLayer: null
    property bool opened: true
    readonly property bool dragging: backgroundArea.drag.active || header.dragArea.drag.active
    readonly property bool beta: !!drawnLayer && !!drawnLayer.beta
    readonly property real fullHeight: header.height + (content.visible ? content.height + 16 : 0)
    readonly property bool hovered: backgroundArea.containsMouse || header.hovered

    signal removeRequested(Item card)
    signal released(Item card)

    function reset() {
        if (!modelLayer)
            return
        modelLayer.resetCurrentEffect()
        // The component reads every parameter again when it is bound anew.
        const model = modelLayer
        if (drawnLayer) {
            drawnLayer.cpp = null
            drawnLayer.cpp = model
        }
    }
    function setUiWidth() {
        if (drawnLayer && typeof drawnLayer.setUiWidth === "function")
            drawnLayer.setUiWidth(content.width)
    }
    function takeEditors() {
        if (!drawnLayer)
            return
        const list = drawnLayer.uiList || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i])
                list[i].parent = content
        }
        setUiWidth()
    }

    width: 400
    height: opened ? fullHeight : header.height
    Behavior on height { NumberAnimation { duration: XWStyle.foldDuration } }
    radius: 8
    color: XWStyle.cardColor
    border.width: root.hovered || root.dragging ? 2 : 1
    border.color: root.hovered || root.dragging ? XWStyle.selectedColor : XWStyle.cardFrameColor
    clip: true
    opacity: dragging ? 0.7 : 1
    z: dragging ? 10 : 0

    Component.onCompleted: takeEditors()
    onDrawnLayerChanged: takeEditors()

    Connections {
        target: header.dragArea
        function onReleased() { root.released(root) }
    }

    MouseArea {
        id: backgroundArea
        objectName: "cardDragArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        drag.target: root
        drag.axis: Drag.YAxis
        onPressed: root.forceActiveFocus()
        onReleased: root.released(root)
    }

    ShaderSwitch {
        id: header
        objectName: "layerHeader"
        width: parent.width
        checked: root.modelLayer ? root.modelLayer.enabled : true
        opened: root.opened
        text: root.drawnLayer ? root.drawnLayer.name : qsTr("エフェクト")
        beta: root.beta
        dragTarget: root
        onToggled: {
            if (root.modelLayer)
                root.modelLayer.enabled = !root.modelLayer.enabled
        }
        onRemoveClicked: root.removeRequested(root)
        onResetClicked: root.reset()
        onOpenClicked: root.opened = !root.opened
    }

    XWText {
        id: betaNote
        objectName: "betaNote"
        anchors.top: header.bottom
        x: 32
        visible: root.beta
        text: qsTr("β版エフェクト")
        color: XWStyle.errorColor
        font.pixelSize: XWStyle.fontSmall
        XWToolTip {
            visible: betaArea.containsMouse
            text: root.betaTip
        }
        MouseArea {
            id: betaArea
            anchors.fill: parent
            hoverEnabled: true
        }
    }
    readonly property string betaTip: qsTr("β の付くエフェクトは開発中のものです。") + "<br>"
                                      + qsTr("現在設定したプリセットは、<br>将来的に使えなくなる可能性があります。")

    Column {
        id: content
        objectName: "content"
        anchors.top: root.beta ? betaNote.bottom : header.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 16
        spacing: 12
        visible: children.length > 0
        onWidthChanged: root.setUiWidth()
    }
}
