import QtQuick

// The model's picture through the model stack's colour correction, over the kept picture of the
// background stack, and the result through the whole picture's correction, in one pass. The
// stacks would copy the model's picture and the composed picture into textures of their own and
// correct each in a pass of its own; this reads the two pictures where they are and draws once.
// It is the kept background's layer effect. Each correction is given as its stack's correction
// layer (LayerManager.correctionLayer), whose values and steps it draws exactly as that layer's
// pass does; none (a stack that keeps its correction, as one with shader layers does), or one
// that applies nothing, leaves its picture as it is.
ShaderEffect {
    id: root

    // The background stack's kept picture (the effect of its layer) and the model's picture, a
    // texture provider.
    property variant source: null
    property variant model: null
    property Item modelCorrection: null
    property Item overallCorrection: null

    readonly property bool modelDraws: !!modelCorrection && modelCorrection.appliesShader
    readonly property bool overallDraws: !!overallCorrection && overallCorrection.appliesShader
    readonly property bool modelTints: modelDraws && modelCorrection.drawsColorize
    readonly property bool overallTints: overallDraws && overallCorrection.drawsColorize

    property real modelBrightness: modelDraws ? modelCorrection.brightness : 0
    property real modelContrast: modelDraws ? modelCorrection.contrast : 0
    property real modelSaturation: modelDraws && modelCorrection.drawsSaturation ? modelCorrection.fusedSaturation.saturation : 1
    property vector4d modelTint: tintOf(modelCorrection, modelTints)
    property real overallBrightness: overallDraws ? overallCorrection.brightness : 0
    property real overallContrast: overallDraws ? overallCorrection.contrast : 0
    property real overallSaturation: overallDraws && overallCorrection.drawsSaturation ? overallCorrection.fusedSaturation.saturation : 1
    property vector4d overallTint: tintOf(overallCorrection, overallTints)

    function tintOf(layer, tints) {
        if (!tints)
            return Qt.vector4d(0, 0, 0, 0)
        const c = layer.fusedColorize.color
        return Qt.vector4d(c.r, c.g, c.b, c.a)
    }

    // The pack built for the two blend modes drawn.
    fragmentShader: "qrc:Main/src/shader/composite_" + (modelTints ? modelCorrection.fusedColorize.blendModeIndex : "n")
                    + "_" + (overallTints ? overallCorrection.fusedColorize.blendModeIndex : "n") + ".frag.qsb"
}
