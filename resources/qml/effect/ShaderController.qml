import QtQuick
import "../component"

// The special-effects card of one target: the shader list's switch, one layer card per drawn
// shader-list layer in drawn order and the button that opens the selection popup.
Rectangle {
    id: root

    property Item layerManager: null
    property string targetName
    readonly property QtObject shaderEffect: layerManager ? layerManager.shaderEffect : null
    readonly property int maximumCount: 10
    property var cards: []
    property alias folded: shaderSwitch.folded
    // Set by the popup so that the switch change that ends a preview keeps the fold.
    property bool keepFoldOnce: false
    property bool complete: false
    readonly property alias shaderSwitch: shaderSwitch
    readonly property alias addButton: addButton
    readonly property real contentHeight: column.y + column.height + (addButton.visible ? addButton.height + 12 : 0) + 16

    signal addRequested()

    function cardComponent() { return layerCard }
    function drawnLayer(i) {
        const m = layerManager
        return m && m.offset + i < m.layerList.length ? m.layerList[m.offset + i] : null
    }
    function destroyCards() {
        const list = cards
        cards = []
        for (let i = 0; i < list.length; ++i)
            list[i].destroy()
    }
    function makeCard(i) {
        const drawn = drawnLayer(i)
        if (!drawn || drawn === layerManager.previewLayer)
            return null
        const model = shaderEffect && i < shaderEffect.list.length ? shaderEffect.list[i] : null
        return layerCard.createObject(column, {drawnLayer: drawn, modelLayer: model, width: Qt.binding(() => column.width)})
    }
    function rebuild() {
        destroyCards()
        if (!shaderEffect || !layerManager)
            return
        folded = !shaderEffect.enabled
        const list = []
        for (let i = 0; i < shaderEffect.list.length && list.length < maximumCount; ++i) {
            const card = makeCard(i)
            if (card)
                list.push(card)
        }
        cards = list
        layout()
    }
    // Places the cards in their order; a card being dragged stays under the pointer unless the
    // drop places every card.
    function layout(all) {
        let y = 0
        for (let i = 0; i < cards.length; ++i) {
            if (all || !cards[i].dragging)
                cards[i].y = y
            y += cards[i].height + 8
        }
        column.height = Math.max(0, y - 8)
    }
    function removeCard(card) {
        const i = cards.indexOf(card)
        if (i < 0) {
            console.warn("No matching controller found! :", card, cards)
            return
        }
        if (shaderEffect)
            shaderEffect.removeShader(i)
    }
    function reorder(card) {
        const from = cards.indexOf(card)
        if (from < 0)
            return
        const sorted = cards.slice().sort((a, b) => a.y - b.y)
        const to = sorted.indexOf(card)
        cards = sorted
        layout(true)
        if (from === to || !shaderEffect || !layerManager)
            return
        const k = layerManager.layerList.indexOf(card.drawnLayer)
        shaderEffect.moveShader(from, to)
        if (k >= 0)
            layerManager.moveLayer(k, k + (to - from))
    }

    height: folded ? 48 : contentHeight
    Behavior on height {
        enabled: root.complete
        NumberAnimation { duration: XWStyle.foldDuration }
    }
    radius: 8
    color: XWStyle.cardColor
    border.width: 1
    border.color: XWStyle.cardFrameColor
    clip: true

    Component.onCompleted: {
        rebuild()
        complete = true
    }
    onShaderEffectChanged: if (complete) rebuild()

    Connections {
        target: root.shaderEffect
        function onShaderAdded(i) {
            if (root.cards.length >= root.maximumCount)
                return
            const card = root.makeCard(i)
            if (!card) {
                // The stack had not followed yet: build from it once it has.
                Qt.callLater(root.rebuild)
                return
            }
            const list = root.cards.slice()
            list.splice(Math.min(i, list.length), 0, card)
            root.cards = list
            root.layout()
        }
        function onShaderRemoved(i) {
            if (i < 0 || i >= root.cards.length)
                return
            const list = root.cards.slice()
            const card = list.splice(i, 1)[0]
            root.cards = list
            card.destroy()
            root.layout()
        }
        function onShaderAllRemoved() {
            root.destroyCards()
            root.layout()
            if (!root.shaderEffect.enabled)
                root.folded = true
        }
        function onShaderEnabledChanged() {
            shaderSwitch.checked = root.shaderEffect.enabled
        }
    }

    EffectSwitch {
        id: shaderSwitch
        objectName: "shaderSwitch"
        width: parent.width
        bold: true
        text: qsTr("特殊効果 (%1)").arg(root.targetName)
        checked: root.shaderEffect ? root.shaderEffect.enabled : false
        onToggled: if (root.shaderEffect) root.shaderEffect.enabled = checked
        onCheckedChanged: {
            if (root.keepFoldOnce) {
                root.keepFoldOnce = false
                return
            }
            root.folded = !checked
        }
    }

    Item {
        id: column
        objectName: "cardColumn"
        y: shaderSwitch.height
        x: 16
        width: parent.width - 32
        height: 0
    }

    XWDashFrameButton {
        id: addButton
        objectName: "addButton"
        anchors.top: column.bottom
        anchors.topMargin: root.cards.length > 0 ? 12 : 0
        x: 16
        width: parent.width - 32
        height: 40
        visible: root.cards.length < root.maximumCount
        text: qsTr("エフェクトを追加")
        onClicked: root.addRequested()
    }

    Component {
        id: layerCard
        LayerController {
            onRemoveRequested: (card) => root.removeCard(card)
            onReleased: (card) => root.reorder(card)
            onHeightChanged: root.layout()
        }
    }
}
