import QtQuick

// The separable Gaussian blur as a layer effect: this horizontal pass, whose own layer effect is
// the vertical pass, so the vertical pass reads the horizontal one's result. `then` continues
// the chain after the vertical pass (receiving the blur as `thenSamplerName`); `textureSize` is
// the size both passes render at (the item's own size in device pixels when empty).
// A wide blur needs no full-size passes: from a deviation of 6 texels both passes draw at half
// the size on each side, from 8 at a quarter, the horizontal pass reading every texel of its
// source, and the picture is scaled back up by the pass that reads it. What that loses lies far
// below what such a blur keeps.
ShaderEffect {
    id: horizontalPass

    property int radius: 16
    property real deviation: 8
    property size resolution: Qt.size(width, height)
    property size textureSize: Qt.size(0, 0)
    property Component then: null
    // The name under which `then` receives the blurred picture.
    property string thenSamplerName: "source"
    readonly property int horizontal: 1
    readonly property int gather: deviation >= 8 && radius >= 16 ? 4 : deviation >= 6 && radius >= 12 ? 2 : 1
    readonly property size passSize: gather > 1
        ? Qt.size(Math.max(1, Math.ceil(resolution.width / gather)), Math.max(1, Math.ceil(resolution.height / gather)))
        : textureSize

    fragmentShader: "qrc:Main/src/shader/blur.frag.qsb"
    layer.enabled: true
    layer.textureSize: horizontalPass.passSize
    // Filtered, for the reads between texels.
    layer.smooth: true
    layer.effect: ShaderEffect {
        property size resolution: horizontalPass.gather > 1 ? horizontalPass.passSize : horizontalPass.resolution
        property int horizontal: 0
        property real deviation: horizontalPass.deviation / horizontalPass.gather
        property int radius: Math.ceil(horizontalPass.radius / horizontalPass.gather)
        property int gather: 1
        fragmentShader: "qrc:Main/src/shader/blur.frag.qsb"
        layer.enabled: horizontalPass.then !== null || horizontalPass.gather > 1
        layer.textureSize: horizontalPass.passSize
        layer.smooth: true
        layer.effect: horizontalPass.then
        layer.samplerName: horizontalPass.thenSamplerName
    }
}
