import QtQuick

// The separable Gaussian blur as a layer effect: this horizontal pass, whose own layer effect is
// the vertical pass, so the vertical pass reads the horizontal one's result. `then` continues
// the chain after the vertical pass (receiving the blur as `thenSamplerName`); `textureSize` is
// the size both passes render at (the item's own size in device pixels when empty).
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

    fragmentShader: "qrc:Main/src/shader/blur.frag.qsb"
    layer.enabled: true
    layer.textureSize: horizontalPass.textureSize
    layer.effect: ShaderEffect {
        property size resolution: horizontalPass.resolution
        property int horizontal: 0
        property real deviation: horizontalPass.deviation
        property int radius: horizontalPass.radius
        fragmentShader: "qrc:Main/src/shader/blur.frag.qsb"
        layer.enabled: horizontalPass.then !== null
        layer.textureSize: horizontalPass.textureSize
        layer.effect: horizontalPass.then
        layer.samplerName: horizontalPass.thenSamplerName
    }
}
