import QtQuick
import "../effect"
import "../component"

// The spots of a turning mirror ball on a floor, a back wall and the model, drawn over the whole
// picture and blended onto it. Its rotation clock runs while `animated` (a test stops it).
EffectLayer {
    id: root

    shaderId: "MirrorBall"
    name: qsTr("ミラーボール")
    icon: "../images/sun-solid.svg"
    copyRequestList: ["model"]
    property bool animated: true
    property real time: 0
    readonly property var shapeList: ["Circle", "Flower", "Star", "Sparkle", "Triangle", "Quadrilateral", "Random"]
    property string spotShape: "Circle"
    // Stored without an editor of its own.
    property real viewX: 0
    readonly property bool overall: targetType === "overall"
    readonly property bool withFloor: targetType === "overall" || targetType === "background"
    uiList: [blendBox, opacitySlider, floorSwitch, modelSwitch, modelZSlider, viewYSlider, viewZSlider, lightXSlider,
             lightYSlider, lightZSlider, intensitySlider, raysSlider, scaleSlider, shapeEditor, monoSwitch, monoRow,
             secondarySwitch, secondaryRow, rimSlider, rotationEditor, speedSlider]
    keptParameters: ["viewX"]
    effectValid: blendBox.currentIndex >= 0
    parameterEditors: ({blendMode: {item: blendBox, property: "mode"},
                        blendOpacity: {item: opacitySlider, property: "value"},
                        floorReflectionEnabled: {item: floorSwitch, property: "checked"},
                        modelReflectionEnabled: {item: modelSwitch, property: "checked"},
                        modelZ: {item: modelZSlider, property: "value"},
                        viewY: {item: viewYSlider, property: "value"},
                        viewZ: {item: viewZSlider, property: "value"},
                        lightX: {item: lightXSlider, property: "value"},
                        lightY: {item: lightYSlider, property: "value"},
                        lightZ: {item: lightZSlider, property: "value"},
                        lightIntensity: {item: intensitySlider, property: "value"},
                        raysAmount: {item: raysSlider, property: "value"},
                        mirrorScale: {item: scaleSlider, property: "value"},
                        // A shape the box does not list keeps the current one.
                        spotShape: {item: root, property: "spotShape",
                                    fromStored: v => root.shapeList.indexOf(v) >= 0 ? v : root.spotShape},
                        monoColorEnabled: {item: monoSwitch, property: "checked"},
                        lightColor: {item: lightButton, property: "color"},
                        autoChangeColor: {item: autoBox, property: "checked"},
                        secondaryColorEnabled: {item: secondarySwitch, property: "checked"},
                        secondaryLightColor: {item: secondaryButton, property: "color"},
                        secondaryAutoChangeColor: {item: secondaryAutoBox, property: "checked"},
                        rainbowRim: {item: rimSlider, property: "value"},
                        rotationX: {item: rotationXBox, property: "checked"},
                        rotationY: {item: rotationYBox, property: "checked"},
                        rotationZ: {item: rotationZBox, property: "checked"},
                        speed: {item: speedSlider, property: "value"}})
    inputs: [modelCopy]
    // The ball's spots, drawn and blended onto the input in one pass.
    layerEffect: ShaderEffect {
        objectName: "ballPicture"
        property real blendOpacity: opacitySlider.value
        property var modelTexture: root.plainModel ? root.plainModel : modelCopy
        property size resolution: root.resolution
        property real time: root.time
        property int isModelMode: root.targetType === "model" ? 1 : 0
        property int floorReflectionEnabled: floorSwitch.checked ? 1 : 0
        property int modelReflectionEnabled: modelSwitch.checked ? 1 : 0
        property int rotationX: rotationXBox.checked ? 1 : 0
        property int rotationY: rotationYBox.checked ? 1 : 0
        property int rotationZ: rotationZBox.checked ? 1 : 0
        property vector3d view: Qt.vector3d(root.viewX, viewYSlider.value, viewZSlider.value)
        property vector3d light: Qt.vector3d(lightXSlider.value, lightYSlider.value, lightZSlider.value)
        property real modelZ: modelZSlider.value
        property real lightIntensity: intensitySlider.value
        property real raysAmount: Math.max(1, Math.min(20, raysSlider.value))
        property real mirrorScale: scaleSlider.value
        property real speed: speedSlider.value
        // The ball's turn about its chosen axes, the same for every pixel.
        readonly property real turn: time * speed * 2 / Math.max(1, rotationX + rotationY + rotationZ)
        property vector2d turnAngle: Qt.vector2d(Math.cos(turn), Math.sin(turn))
        property int monoColorEnabled: monoSwitch.checked ? 1 : 0
        property vector3d lightColour: root.lightColour(lightButton.color, autoBox.checked, time)
        property vector3d secondaryLightColour: root.lightColour(secondaryButton.color, secondaryAutoBox.checked, time)
        property int secondaryColorEnabled: secondarySwitch.checked ? 1 : 0
        property int secondaryAutoChangeColor: secondaryAutoBox.checked ? 1 : 0
        property real rainbowRimStrength: rimSlider.value
        // The pack of the chosen shape and blend mode, with the rim only while it shows.
        fragmentShader: blendBox.blendedShader("mirror_ball_" + Math.max(0, root.shapeList.indexOf(root.spotShape))
                                               + (rainbowRimStrength > 0.0001 ? "r" : ""))
    }
    onCppParameterChanged: (name, value) => {
        if (name === "viewX")
            viewX = Number(value) || 0
    }
    function hsv(c) {
        return Qt.vector3d(Math.max(0, c.hsvHue), c.hsvSaturation, c.hsvValue)
    }
    // A light's colour as the shader mixes it from hue, saturation and value; a colour that
    // changes by itself turns its hue with the time and is nearly saturated.
    function lightColour(c, automatic, time) {
        const given = hsv(c)
        const turn = automatic ? 0.05 * time - Math.floor(0.05 * time) : 0
        const saturation = automatic ? 0.9 : given.y
        const channel = offset => {
            const x = 6 * (given.x + turn) + offset
            const k = Math.max(0, Math.min(1, Math.abs(x - 6 * Math.floor(x / 6) - 3) - 1))
            return given.z * (1 + (k - 1) * saturation)
        }
        return Qt.vector3d(channel(0), channel(4), channel(2))
    }

    NumberAnimation on time { from: 0; to: 1000000; duration: 1000000000; loops: Animation.Infinite; running: root.animated }

    // The model's picture: the model stack's own texture while the stack draws nothing of its
    // own, else a copy of its output, or on the model target a copy of the layer's input.
    readonly property Item modelStack: root.copyList.length > 0 && root.copyList[0] ? root.copyList[0] : null
    readonly property Item plainModel: modelStack && modelStack.plainPicture ? modelStack.plainPicture : null
    ShaderEffectSource {
        id: modelCopy
        width: root.width
        height: root.height
        opacity: 0
        live: true
        sourceItem: root.plainModel ? null : root.modelStack ? root.modelStack
                  : root.targetType === "model" ? root.previousLayer : null
    }
    Item {
        visible: false
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; mode: "Colorize" }
        EffectSlider { id: opacitySlider; objectName: "blendOpacity"; name: qsTr("ブレンド率"); from: 0; to: 1; defaultValue: 0.7 }
        XWSwitch { id: floorSwitch; objectName: "floorReflectionEnabled"; text: qsTr("床反射"); checked: true; visible: root.withFloor }
        XWSwitch { id: modelSwitch; objectName: "modelReflectionEnabled"; text: qsTr("モデル反射"); checked: true; visible: root.overall }
        EffectSlider { id: modelZSlider; objectName: "modelZ"; name: qsTr("モデル Z"); from: -10; to: 1; defaultValue: -2; isPercentage: false; visible: root.overall && modelSwitch.checked }
        EffectSlider { id: viewYSlider; objectName: "viewY"; name: qsTr("視点 Y"); from: -0.9; to: 10; defaultValue: 2; isPercentage: false; visible: root.withFloor }
        EffectSlider { id: viewZSlider; objectName: "viewZ"; name: qsTr("視点 Z"); from: -20; to: 0; defaultValue: -8; isPercentage: false; visible: root.withFloor }
        EffectSlider { id: lightXSlider; objectName: "lightX"; name: qsTr("光源 X"); from: -10; to: 10; defaultValue: 0; isPercentage: false }
        EffectSlider { id: lightYSlider; objectName: "lightY"; name: qsTr("光源 Y"); from: 1; to: 20; defaultValue: 3; isPercentage: false }
        EffectSlider { id: lightZSlider; objectName: "lightZ"; name: qsTr("光源 Z"); from: -10; to: 0; defaultValue: -5; isPercentage: false }
        EffectSlider { id: intensitySlider; objectName: "lightIntensity"; name: qsTr("光の強さ"); from: 0; to: 10; defaultValue: 5; isPercentage: false }
        EffectSlider { id: raysSlider; objectName: "raysAmount"; name: qsTr("光点の数"); from: 1; to: 20; defaultValue: 8; isPercentage: false }
        EffectSlider { id: scaleSlider; objectName: "mirrorScale"; name: qsTr("大きさ"); from: 0.35; to: 0.8; defaultValue: 0.35; isPercentage: false }
        Column {
            id: shapeEditor
            spacing: 4
            XWText { text: qsTr("形状"); color: XWStyle.mainTextColor; font.pixelSize: XWStyle.fontMedium }
            XWComboBox {
                id: shapeBox
                objectName: "spotShape"
                width: 188
                model: root.shapeList
                textModel: [qsTr("円"), qsTr("花"), qsTr("星"), qsTr("キラキラ"), qsTr("三角形"), qsTr("四角形"), qsTr("ランダム")]
                currentIndex: root.shapeList.indexOf(root.spotShape)
                onActivated: index => root.spotShape = root.shapeList[index]
            }
        }
        XWSwitch { id: monoSwitch; objectName: "monoColorEnabled"; text: qsTr("単色") }
        Row {
            id: monoRow
            spacing: 12
            visible: monoSwitch.checked
            ColorPickerButton { id: lightButton; objectName: "lightColor"; name: qsTr("光の色"); color: "#00c9fc"; opacityEnabled: false }
            XWCheckBox { id: autoBox; objectName: "autoChangeColor"; text: qsTr("自動変化") }
        }
        XWSwitch { id: secondarySwitch; objectName: "secondaryColorEnabled"; text: qsTr("サブカラー") }
        Row {
            id: secondaryRow
            spacing: 12
            visible: secondarySwitch.checked
            ColorPickerButton { id: secondaryButton; objectName: "secondaryLightColor"; name: qsTr("サブ光源色"); color: "#a855f7"; opacityEnabled: false }
            XWCheckBox { id: secondaryAutoBox; objectName: "secondaryAutoChangeColor"; text: qsTr("自動変化") }
        }
        EffectSlider { id: rimSlider; objectName: "rainbowRim"; name: qsTr("虹色リム"); from: 0; to: 1; defaultValue: 0 }
        Column {
            id: rotationEditor
            spacing: 4
            XWText { text: qsTr("回転"); color: XWStyle.mainTextColor; font.pixelSize: XWStyle.fontMedium }
            Row {
                spacing: 12
                XWCheckBox { id: rotationXBox; objectName: "rotationX"; text: qsTr("回転 X"); checked: true }
                XWCheckBox { id: rotationYBox; objectName: "rotationY"; text: qsTr("回転 Y"); checked: true }
                XWCheckBox { id: rotationZBox; objectName: "rotationZ"; text: qsTr("回転 Z"); checked: true }
            }
        }
        EffectSlider { id: speedSlider; objectName: "speed"; name: qsTr("速度"); from: 0; to: 1; defaultValue: 0.3; isPercentage: false }
    }
}
