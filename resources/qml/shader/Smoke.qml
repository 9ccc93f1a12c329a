import QtQuick
import "../effect"
import "../component"

// Smoke drifting across the picture in the chosen direction, lit from a slowly wandering
// centre. The speed is stored as the slider's value / 10000 and the angle in radians; the drift
// offset lives only in the component and grows at every step of its clock, so it follows the
// display's frame rate. Its clock runs while `animated` (a test stops it).
EffectLayer {
    id: root

    shaderId: "Smoke"
    name: qsTr("スモーク")
    icon: "../images/cloud-solid.svg"
    targetList: ["overall"]
    property bool animated: true
    property real time: 0
    // The drift offset: starts at nought in every new component.
    property vector2d delta: Qt.vector2d(0, 0)
    readonly property real storedSpeed: speedSlider.value / 10000
    readonly property real storedAngle: angleSlider.value * Math.PI / 180
    uiList: [colorButton, speedSlider, angleSlider, densitySlider]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        speed: {item: speedSlider, property: "value", fromStored: v => limited(Number(v) * 10000, 0, 10),
                                toStored: v => v / 10000},
                        rotate: {item: angleSlider, property: "value",
                                 fromStored: v => limited(Number(v) * 180 / Math.PI, -180, 180),
                                 toStored: v => v * Math.PI / 180},
                        density: {item: densitySlider, property: "value"}})
    function limited(v, low, high) {
        return isFinite(v) ? Math.max(low, Math.min(high, v)) : low
    }
    // A stored value the slider cannot show as it is (the table's own defaults among them) is
    // written back as the slider shows it, so what is saved is what the editor says.
    function writeBack(name) {
        if (!bound || !parameterEditors[name])
            return
        const editor = parameterEditors[name]
        const shown = editor.toStored(editor.item.value)
        const stored = Number(cpp.getParameter(name))
        if (!(Math.abs(stored - shown) < 1e-9))
            cpp.setParameter(name, shown)
    }
    // One function each: a later call of the same function would replace the earlier one.
    function writeBackSpeed() { writeBack("speed") }
    function writeBackRotate() { writeBack("rotate") }
    onCppParameterChanged: (name, value) => {
        if (name === "speed")
            Qt.callLater(writeBackSpeed)
        else if (name === "rotate")
            Qt.callLater(writeBackRotate)
    }
    layerEffect: ShaderEffect {
        property real time: root.time
        property size resolution: root.resolution
        property vector2d smokeDelta: root.delta
        property vector4d smokeColor: Qt.vector4d(colorButton.color.r, colorButton.color.g, colorButton.color.b,
                                                  colorButton.color.a)
        property real smokeDensity: Math.max(0, Math.min(1, densitySlider.value))
        fragmentShader: "qrc:Main/src/shader/smoke.frag.qsb"
    }

    NumberAnimation on time { from: 0; to: 10000; duration: 20000000; loops: Animation.Infinite; running: root.animated }
    onTimeChanged: delta = Qt.vector2d(delta.x - storedSpeed * Math.cos(storedAngle), delta.y + storedSpeed * Math.sin(storedAngle))

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ffffffff" }
        EffectSlider { id: speedSlider; objectName: "speed"; name: qsTr("速度"); from: 0; to: 10; defaultValue: 5; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "rotate"; name: qsTr("角度"); from: -180; to: 180; defaultValue: 90; isPercentage: false }
        EffectSlider { id: densitySlider; objectName: "density"; name: qsTr("濃度"); from: 0; to: 1; defaultValue: 0.35 }
    }
}
