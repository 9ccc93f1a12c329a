import QtQuick
import "../component"

// The colour-correction card of one target: its switch and the editors of its drawn layers
// (on the model target the blend colour from the background or the colorize layer, then
// saturation and brightness).
Rectangle {
    id: root

    property Item layerManager: null
    property string targetName
    readonly property QtObject colorCorrection: layerManager ? layerManager.colorCorrection : null
    readonly property bool modelTarget: !!layerManager && layerManager.targetType === "model"
    property Item blendColorLayer: null
    property Item colorizeLayer: null
    property Item brightnessLayer: null
    property Item saturationLayer: null
    property alias folded: colorSwitch.folded
    readonly property alias colorSwitch: colorSwitch
    readonly property alias blendSwitch: blendSwitch
    readonly property bool blendColorShown: modelTarget && !!colorCorrection && colorCorrection.blendColorEnabled

    function drawnLayerOf(model) {
        const list = layerManager ? layerManager.layerList : []
        for (let i = 0; i < list.length; ++i) {
            if (model && list[i].cpp === model)
                return list[i]
        }
        return null
    }
    function place(layer, box) {
        if (!layer)
            return
        const list = layer.uiList || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i])
                list[i].parent = box
        }
        layer.setUiWidth(box.width)
    }
    function findLayers() {
        const c = colorCorrection
        if (!c)
            return
        blendColorLayer = modelTarget ? drawnLayerOf(c.blendColor) : null
        colorizeLayer = drawnLayerOf(c.colorize)
        saturationLayer = drawnLayerOf(c.saturation)
        brightnessLayer = drawnLayerOf(c.brightness)
        place(blendColorLayer, blendBox)
        place(colorizeLayer, colorizeBox)
        place(saturationLayer, saturationBox)
        place(brightnessLayer, brightnessBox)
        folded = !c.enabled
    }

    height: folded ? 48 : colorSwitch.height + panel.height + 16
    Behavior on height { NumberAnimation { duration: XWStyle.foldDuration } }
    radius: 8
    color: XWStyle.cardColor
    border.width: 1
    border.color: XWStyle.cardFrameColor
    clip: true

    Component.onCompleted: findLayers()
    onColorCorrectionChanged: findLayers()

    Connections {
        target: root.colorCorrection
        function onColorEnabledChanged() { colorSwitch.checked = root.colorCorrection.enabled }
        function onBlendColorEnabledChanged() { blendSwitch.checked = root.colorCorrection.blendColorEnabled }
        function onColorReset() { root.folded = !root.colorCorrection.enabled }
    }

    EffectSwitch {
        id: colorSwitch
        objectName: "colorSwitch"
        width: parent.width
        bold: true
        text: qsTr("色調補正 (%1)").arg(root.targetName)
        checked: root.colorCorrection ? root.colorCorrection.enabled : false
        onToggled: {
            if (root.colorCorrection)
                root.colorCorrection.enabled = checked
            root.folded = !checked
        }
    }

    Column {
        id: panel
        objectName: "colorPanel"
        anchors.top: colorSwitch.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        EffectSwitch {
            id: blendSwitch
            objectName: "blendSwitch"
            width: parent.width
            visible: root.modelTarget
            pixelSize: XWStyle.fontMedium
            text: qsTr("背景から自動彩色")
            checked: root.colorCorrection ? root.colorCorrection.blendColorEnabled : false
            onToggled: if (root.colorCorrection) root.colorCorrection.blendColorEnabled = checked
        }
        component EditorBox: Column {
            x: 32
            width: panel.width - 48
            spacing: 12
            onWidthChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = width
            }
        }
        EditorBox { id: blendBox; objectName: "blendColorEditors"; visible: root.blendColorShown }
        EditorBox { id: colorizeBox; objectName: "colorizeEditors"; visible: !root.blendColorShown }
        EditorBox { id: saturationBox; objectName: "saturationEditors" }
        EditorBox { id: brightnessBox; objectName: "brightnessEditors" }
    }
}
