import QtQuick

// One target's effect stack, built from and kept in step with the target's effects (cpp): the
// source layer, the colour-correction layers (blend colour on the model target, then colorize,
// saturation and brightness) and the shader list's layers in list order. Each entry hangs under
// the entry above it as that entry's first input, so the manager shows its top entry's output.
// Drawn index = offset + index in the shader list, for every model layer: one whose effect has
// no component here is drawn as a pass-through layer in its place.
Item {
    id: manager

    property var sourceList: []
    property var copyMap: ({})
    property string targetType: "overall"
    property QtObject cpp: null
    readonly property int offset: targetType === "model" ? 5 : 4
    readonly property int maximumShaderCount: 10
    property var layerList: []
    property Item sourceLayer: null
    // The effect window's preview: drawn on top without a model layer, so it counts toward no
    // limit and a model that empties its list leaves it to the window to take away.
    property Item previewLayer: null
    readonly property QtObject colorCorrection: cpp ? cpp.colorCorrection : null
    // The correction's brightness layer while it draws the colorize and saturation in its pass
    // (or nothing), and nothing else of the stack draws (no other correction layer, no shader
    // layer, no preview): the stack's picture is then at most that one pass over its source,
    // which the window may draw as part of a pass of its own. Null otherwise.
    readonly property Item correctionLayer: {
        const list = layerList
        const last = list.length === offset ? list[offset - 1] : null
        if (!last || !last.fusedColorize || !last.fusedSaturation)
            return null
        for (let i = 0; i < list.length - 1; ++i) {
            if (list[i].drawsPass)
                return null
        }
        return last
    }
    // While every layer of the stack passes its input on as it is (a shader layer drawing no
    // pass; the preview's included) and the stack is shown, its picture is its one source's own
    // texture, where the window gives the item that holds it (`texture`: the model's picture,
    // drawn into a texture of its own). A layer that reads the stack's picture reads that in
    // place of a copy. Null otherwise.
    property Item texture: null
    readonly property Item plainPicture: {
        if (!texture || !visible || sourceList.length !== 1)
            return null
        const list = layerList
        for (let i = 1; i < list.length; ++i) {
            // A layer without a shader (the particles) draws over its input even then.
            if (list[i].drawsPass || list[i].layerEffect === null)
                return null
        }
        return texture
    }
    // Set while the window draws the correction layer's pass in one of its own: the layer then
    // passes its input on.
    property bool correctionDrawnElsewhere: false
    Binding {
        target: manager.correctionLayer
        property: "drawnElsewhere"
        value: true
        when: manager.correctionDrawnElsewhere && manager.correctionLayer !== null
    }
    readonly property QtObject shaderEffect: cpp ? cpp.shaderEffect : null

    function getLayerTargetList(id) { return LayerFactory.layerTargetList(id) }
    function getLayerIcon(id) { return LayerFactory.layerIcon(id) }

    function topLayer() { return layerList.length > 0 ? layerList[layerList.length - 1] : null }
    function setFirstInput(layer, below) {
        const inputs = []
        inputs.push(below)
        for (let i = 1; i < layer.inputs.length; ++i)
            inputs.push(layer.inputs[i])
        layer.inputs = inputs
    }
    function restack(list) {
        for (let i = 1; i < list.length; ++i)
            setFirstInput(list[i], list[i - 1])
        if (list.length > 0)
            list[list.length - 1].parent = manager
        linkNeighbours(list)
        layerList = list
    }
    // A blur draws the shader directly above it (one that reads only its source) from its own
    // picture, which saves a full-window copy of that picture; the link holds only while both
    // layers draw.
    function linkNeighbours(list) {
        for (let i = 0; i < list.length; ++i)
            list[i].drawnElsewhere = false
        for (let i = 1; i < list.length; ++i) {
            const blur = list[i]
            if (blur.layerAbove === undefined)
                continue
            const above = i + 1 < list.length && list[i + 1].readsOnlyItsSource ? list[i + 1] : null
            blur.layerAbove = above
            if (above)
                above.drawnElsewhere = Qt.binding(() => blur.drawsAbove)
        }
    }
    // The new layer at the drawn index (on top when the index is past the end).
    function insertLayer(layer, index) {
        layer.targetType = manager.targetType
        const copies = []
        for (let i = 0; i < layer.copyRequestList.length; ++i)
            copies.push(copyMap[layer.copyRequestList[i]] || null)
        layer.copyList = copies
        const list = layerList.slice()
        const at = Math.max(1, Math.min(index, list.length))
        const own = []
        own.push(list[at - 1])
        for (let i = 0; i < layer.inputs.length; ++i)
            own.push(layer.inputs[i])
        layer.inputs = own
        list.splice(at, 0, layer)
        restack(list)
        return layer
    }
    function createLayer(effectId, layerEnabled) {
        const layer = LayerFactory.createLayer(manager, effectId, layerEnabled)
        if (layer)
            return layer
        // Keeps the drawn stack aligned with the model's list.
        return passThrough.createObject(manager, {shaderId: effectId, layerEnabled: false})
    }
    function addLayer(effectId, layerEnabled) {
        const layer = LayerFactory.createLayer(manager, effectId, layerEnabled)
        if (!layer)
            return null
        return insertLayer(layer, layerList.length)
    }
    function removeLayer(index) {
        if (index <= 0 || index >= layerList.length)
            return
        const removed = layerList[index]
        removed.clear()
        const list = []
        for (let i = 0; i < layerList.length; ++i) {
            if (i !== index)
                list.push(layerList[i])
        }
        removed.parent = null
        removed.inputs = []
        restack(list)
        removed.destroy()
    }
    function moveLayer(from, to) {
        console.debug("move", from, "to", to)
        if (from === to || from < 1 || to < 1 || from >= layerList.length || to >= layerList.length)
            return
        const list = layerList.slice()
        const moved = list.splice(from, 1)[0]
        list.splice(to, 0, moved)
        restack(list)
    }

    // --- Following the model ---
    function buildColorCorrection() {
        const colors = manager.colorCorrection
        if (!colors || layerList.length > 1)
            return
        const link = (id, model) => {
            const layer = addLayer(id, model.enabled && colors.enabled)
            if (layer)
                layer.cpp = model
        }
        if (targetType === "model")
            link("BlendColor", colors.blendColor)
        link("Colorize", colors.colorize)
        link("Saturation", colors.saturation)
        link("Brightness", colors.brightness)
        // The brightness layer draws the colorize and saturation below it in its own pass.
        const n = layerList.length
        const brightness = layerList[n - 1], saturation = layerList[n - 2], colorize = layerList[n - 3]
        if (n >= 4 && brightness.shaderId === "Brightness" && saturation.shaderId === "Saturation"
                && colorize.shaderId === "Colorize") {
            brightness.fusedColorize = colorize
            brightness.fusedSaturation = saturation
            colorize.fusedInto = brightness
            saturation.fusedInto = brightness
        }
    }
    function offerShaderIds() {
        if (!shaderEffect)
            return
        const ids = LayerFactory.idList()
        const offered = []
        for (let i = 0; i < ids.length; ++i) {
            if (LayerFactory.layerTargetList(ids[i]).indexOf(targetType) >= 0)
                offered.push(ids[i])
        }
        shaderEffect.availableShaderIds = offered
    }
    function onShaderAdded(i) {
        const previewShown = previewLayer && layerList.indexOf(previewLayer) >= 0
        if (layerList.length - (previewShown ? 1 : 0) >= maximumShaderCount + offset) {
            console.warn("Maximum effect size!")
            return
        }
        const model = shaderEffect.list[i]
        if (!model)
            return
        const layer = createLayer(model.shaderId, model.enabled && shaderEffect.enabled)
        insertLayer(layer, offset + i)
        if (model.available && layer.shaderId === model.shaderId && !layer.passThrough)
            layer.cpp = model
    }

    Component.onCompleted: {
        sourceLayer = passThrough.createObject(manager, {shaderId: "Effect", targetType: manager.targetType})
        sourceLayer.inputs = manager.sourceList
        layerList = [sourceLayer]
        buildColorCorrection()
        offerShaderIds()
        // Layers the target already holds when the window is built.
        if (shaderEffect) {
            for (let i = 0; i < shaderEffect.list.length; ++i)
                onShaderAdded(i)
        }
    }
    onSourceListChanged: if (sourceLayer) sourceLayer.inputs = sourceList
    onColorCorrectionChanged: if (sourceLayer) buildColorCorrection()
    onShaderEffectChanged: if (sourceLayer) offerShaderIds()

    Connections {
        target: manager.shaderEffect
        function onShaderAdded(i) { manager.onShaderAdded(i) }
        function onShaderRemoved(i) { manager.removeLayer(manager.offset + i) }
        function onShaderAllRemoved() {
            for (let k = manager.layerList.length - 1; k >= manager.offset; --k) {
                if (manager.layerList[k] !== manager.previewLayer)
                    manager.removeLayer(k)
            }
        }
    }

    Component {
        id: passThrough
        EffectLayer {
            property bool passThrough: true
        }
    }
}
