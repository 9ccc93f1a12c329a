pragma Singleton
import QtQuick
import "../component"

// The registry of effect components by shader id, in the order the effect window offers them.
// Each record: the component (null for an effect not built here yet, which no stack draws),
// the display name, the targets it is offered for, its icon and whether it is a beta.
QtObject {
    id: factory

    readonly property var allTargets: ["background", "model", "overall"]
    // The public effects in their order, with the targets each is offered for.
    readonly property var publicList: [
        ["Negation"], ["Aberration"], ["AberrationCamera"], ["AfterImage", ["model"]], ["AmbientLight"],
        ["AreaScaling", ["model"]], ["Backlight", ["model"]], ["Binary"], ["BlendColor"], ["Bloom"], ["Blur"],
        ["Brightness"], ["CameraMap"], ["CameraShake"], ["ColorGrading"], ["Colorize"],
        ["Comet", ["background", "overall"]], ["Comic"], ["Confetti", ["background", "overall"]], ["CRT"],
        ["Diffusion"], ["Dither"], ["Dust", ["background", "overall"]], ["EditableParticle", ["background", "overall"]],
        ["Fisheye"], ["Flare"], ["Gaming"], ["Glitch"], ["Glow"], ["Gradation"], ["Grain"], ["Halftone"],
        ["LensBlur"], ["LensFlare"], ["LightFilter"], ["LightLeaks"], ["MirrorBall"], ["Mosaic"], ["Outline"],
        ["RadialBlur"], ["Rain"], ["RainWindow", ["background", "overall"]], ["PixelArt"], ["Posterize"],
        ["Saturation"], ["Shadow", ["background", "model"]], ["Sharpen"], ["Smoke", ["overall"]],
        ["Snow", ["background", "overall"]], ["SwapColor"], ["TextureSynthesis"], ["TintTritone"], ["Vignette"],
        ["Woble"]
    ]
    // The components built so far; the others join as they come.
    readonly property var builtComponents: ["Negation", "Binary", "Brightness", "Saturation", "Colorize", "BlendColor",
        "Posterize", "Gradation", "TintTritone", "SwapColor", "ColorGrading", "Dither", "PixelArt", "Halftone",
        "Blur", "RadialBlur", "LensBlur", "Sharpen", "Mosaic", "Aberration", "AberrationCamera", "Fisheye", "Woble",
        "CameraShake", "CameraMap", "Vignette", "AfterImage",
        "Outline", "AreaScaling", "Shadow", "Comic", "CRT", "Glitch", "Grain", "TextureSynthesis", "Diffusion", "Glow",
        "Bloom", "Gaming", "Backlight", "Flare", "LensFlare", "LightLeaks", "AmbientLight", "Snow", "MirrorBall", "Dust", "Rain",
        "LightFilter", "RainWindow",
        "Confetti", "Comet", "Smoke", "EditableParticle"]
    property var effectMap: ({})
    property var ids: []

    function idList() { return ids }
    // An effect's record, with what only its component tells: the component itself and the
    // instance's name, icon and beta mark. Made at the first question about the effect, not at
    // start: most effects are never drawn, and making one is making its whole editor.
    function record(id) {
        const r = effectMap[id] || null
        if (r && !r.described) {
            r.described = true
            if (builtComponents.indexOf(id) >= 0) {
                const component = Qt.createComponent(Qt.resolvedUrl("../shader/" + id + ".qml"))
                const instance = component.status === Component.Ready ? component.createObject(null) : null
                if (instance) {
                    r.Component = component
                    describe(r, instance)
                    instance.destroy()
                } else {
                    console.warn("Effect component not ready:", id, component.errorString())
                }
            }
        }
        return r
    }
    function describe(r, instance) {
        r.Name = XWDictionary.effectName[instance.shaderId] || instance.name
        r.Icon = instance.icon
        r.Beta = instance.beta
    }
    function layerName(id) { const r = record(id); return r ? r.Name : "" }
    // The targets are the list's own: no component needs to be made for them.
    function layerTargetList(id) { const r = effectMap[id]; return r ? r.TargetList : [] }
    function layerIcon(id) { const r = record(id); return r ? r.Icon : "" }
    function layerIsBeta(id) { const r = record(id); return r ? r.Beta : false }

    function createLayer(parent, effectId, enabled) {
        const r = record(effectId)
        if (!r || !r.Component) {
            console.debug("No matching ID found! :", effectId)
            return null
        }
        const layer = r.Component.createObject(parent, {layerEnabled: enabled})
        if (!layer)
            console.warn("Failed to create effect layer:", effectId, r.Component.errorString())
        return layer
    }

    Component.onCompleted: {
        const map = {}
        const order = []
        for (let i = 0; i < publicList.length; ++i) {
            const id = publicList[i][0]
            map[id] = {Component: null, Name: XWDictionary.effectName[id] || id,
                       TargetList: publicList[i].length > 1 ? publicList[i][1] : allTargets,
                       Icon: "../images/effect.svg", Beta: false, described: false}
            order.push(id)
        }
        effectMap = map
        ids = order
    }
}
