import QtQuick
import "../effect"

// A colour blended onto the picture by a blend mode, at the colour's alpha; also the colour
// correction's colorize layer. The default (alpha 0) changes nothing.
EffectLayer {
    id: root

    shaderId: "Colorize"
    name: qsTr("色相")
    icon: "../images/eye-dropper-solid.svg"
    readonly property color color: colorButton.color
    readonly property string blendMode: blendBox.mode
    uiList: [colorButton, blendBox]
    effectValid: blendBox.currentIndex >= 0
    // The colour correction's brightness layer, which draws this one in its pass while it is on.
    property Item fusedInto: null
    readonly property int blendModeIndex: blendBox.currentIndex
    changesPicture: root.color.a > 0 && !(fusedInto && fusedInto.drawsColorize)
    parameterEditors: ({color: {item: colorButton, property: "color"}, blendMode: {item: blendBox, property: "mode"}})
    inputs: [colourPicture]
    layerEffect: BlendEffect {
        reference: colourPicture
        blendOpacity: root.color.a
        fragmentShader: blendBox.fragmentShader
    }

    Rectangle {
        id: colourPicture
        width: 10
        height: 10
        opacity: 0
        layer.enabled: true
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 1)
    }
    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; color: "#00ffffff" }
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; width: 188; mode: "Colorize" }
    }
}
