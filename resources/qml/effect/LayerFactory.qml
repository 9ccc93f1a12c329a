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
    // The icon of each effect and the effects marked beta, as their components give them (a
    // test holds the two to each other), so that offering the effects makes none of them.
    readonly property var icons: ({
        Negation: "../images/circle-half-stroke-solid.svg",
        Binary: "../images/circle-half-stroke-solid.svg",
        Brightness: "../images/palette-solid.svg",
        Saturation: "../images/palette-solid.svg",
        Colorize: "../images/eye-dropper-solid.svg",
        BlendColor: "../images/eye-dropper-solid.svg",
        Posterize: "../images/palette-solid.svg",
        Gradation: "../images/gradation.png",
        TintTritone: "../images/tint-tritone.png",
        SwapColor: "../images/eye-dropper-solid.svg",
        ColorGrading: "../images/palette-solid.svg",
        Dither: "../images/chess-board-solid.svg",
        PixelArt: "../images/mosaic.png",
        Halftone: "../images/halftone.svg",
        Blur: "../images/blur.png",
        RadialBlur: "../images/radial_blur.png",
        LensBlur: "../images/lens_blur.png",
        Sharpen: "../images/sharpen.png",
        Mosaic: "../images/mosaic.png",
        Aberration: "../images/aberration.png",
        AberrationCamera: "../images/aberration-camera.png",
        Fisheye: "../images/fisheye.png",
        Woble: "../images/woble.png",
        CameraShake: "../images/video-solid.svg",
        Vignette: "../images/vignette.png",
        AfterImage: "../images/user-group-solid.svg",
        Outline: "../images/user-regular.svg",
        AreaScaling: "../images/user-regular.svg",
        Shadow: "../images/user-group-solid.svg",
        Comic: "../images/comic.svg",
        CRT: "../images/crt.png",
        Glitch: "../images/glitch.png",
        Grain: "../images/grain.png",
        TextureSynthesis: "../images/palette-solid.svg",
        Diffusion: "../images/shining.png",
        Glow: "../images/shining.png",
        Bloom: "../images/lightbulb-solid.svg",
        Gaming: "../images/gamepad-solid.svg",
        Backlight: "../images/person-rays-solid.svg",
        Flare: "../images/sun-solid.svg",
        LensFlare: "../images/lens_flare.png",
        LightLeaks: "../images/broken-film.png",
        AmbientLight: "../images/eye-dropper-solid.svg",
        Snow: "../images/snowflake-solid.svg",
        MirrorBall: "../images/sun-solid.svg",
        Dust: "../images/disease-solid.svg",
        Rain: "../images/raindrip.png",
        LightFilter: "../images/palette-solid.svg",
        RainWindow: "../images/droplet-solid.svg",
        Confetti: "../images/cake-candles-solid.svg",
        Comet: "../images/star.png",
        Smoke: "../images/cloud-solid.svg"
    })
    readonly property var betas: ["CameraMap"]
    property var effectMap: ({})
    property var ids: []

    function idList() { return ids }
    // An effect's record, with what only its component tells: the component itself and the
    // instance's own name. Made when the effect is first drawn or a name is asked that the
    // dictionary lacks, not at start: most effects are never drawn, and making one is making its
    // whole editor.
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
    }
    function layerName(id) {
        const r = effectMap[id]
        if (!r)
            return ""
        return XWDictionary.effectName[id] || record(id).Name
    }
    // The targets, icon and beta mark are the registry's own: no component is made for them.
    function layerTargetList(id) { const r = effectMap[id]; return r ? r.TargetList : [] }
    function layerIcon(id) { const r = effectMap[id]; return r ? r.Icon : "" }
    function layerIsBeta(id) { const r = effectMap[id]; return r ? r.Beta : false }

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
                       Icon: icons[id] || "../images/effect.svg", Beta: betas.indexOf(id) >= 0, described: false}
            order.push(id)
        }
        effectMap = map
        ids = order
    }
}
