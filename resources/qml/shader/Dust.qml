import QtQuick
import QtQuick.Particles
import "../effect"
import "../component"

// Dust drifting in the air, in three sizes, screened onto the picture and brighter where the
// picture is bright. The emitters run only while the layer is on; every rate and size is held to
// its editor's range, so a crafted preset cannot flood the system.
EffectLayer {
    id: root

    shaderId: "Dust"
    name: qsTr("ほこり")
    icon: "../images/disease-solid.svg"
    targetList: ["background", "overall"]
    layerMipmap: true
    readonly property real amount: Math.max(0, Math.min(3, amountSlider.value))
    readonly property real dustScale: Math.max(0, Math.min(3, scaleSlider.value))
    // The wander's strength: stored without an editor of its own.
    property real speed: 30
    // The groups, fixed: the repeater builds each once (the particle system does not survive its
    // painters being rebuilt under it). Size and rate follow the sliders through `sizeOf` and
    // `rateOf`.
    readonly property var groupList: [
        {group: "dustSmall", shown: "large", picture: "../images/dust_A.png", alpha: 1},
        {group: "dustMiddle", shown: "middle", picture: "../images/dust_C.png", alpha: 1},
        {group: "dustLarge", shown: "small", picture: "../images/dust_D.png", alpha: 0.3}]
    function sizeOf(key) {
        return key === "large" ? Math.min(dustScale * 4, 8) : key === "middle" ? Math.min(dustScale * 12, 15)
                                                                             : Math.min(dustScale * 50, dustScale * 50)
    }
    function rateOf(key) {
        return key === "small" ? Math.min(amount, 2) : Math.min(amount * 8, amount * 8)
    }
    function groupShown(key) {
        return key === "large" ? largeBox.checked : key === "middle" ? middleBox.checked : smallBox.checked
    }
    uiList: [colorButton, amountSlider, scaleSlider, opacitySlider, depthEditor]
    keptParameters: ["speed"]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        amount: {item: amountSlider, property: "value"},
                        scale: {item: scaleSlider, property: "value"},
                        opacity: {item: opacitySlider, property: "value"},
                        smallEnabled: {item: smallBox, property: "checked"},
                        middleEnabled: {item: middleBox, property: "checked"},
                        largeEnabled: {item: largeBox, property: "checked"}})
    onCppParameterChanged: (name, value) => {
        if (name === "speed")
            speed = Math.max(1, Math.min(500, Number(value) || 1))
    }
    inputs: [brightness, dustPicture]
    layerEffect: ShaderEffect {
        property var reference: dustPicture
        property var median: brightness
        property real time: 0
        property size resolution: root.resolution
        property real blendOpacity: opacitySlider.value
        property real lod: 5
        fragmentShader: "qrc:Main/src/shader/dust.frag.qsb"
    }

    AverageColor {
        id: brightness
        width: 10
        height: 10
        sourceItem: root.previousLayer
    }
    Item {
        id: dustPicture
        width: root.width
        height: root.height
        opacity: 0.01
        layer.enabled: true
        ParticleSystem {
            id: dustSystem
            objectName: "system"
            anchors.fill: parent
        }
        Wander {
            objectName: "wander"
            system: dustSystem
            anchors.fill: parent
            affectedParameter: Wander.Acceleration
            xVariance: root.speed
            yVariance: root.speed
            pace: 999
        }
        Repeater {
            model: root.groupList
            delegate: Item {
                id: dustGroup
                required property var modelData
                anchors.fill: parent
                Emitter {
                    objectName: "emitter_" + dustGroup.modelData.shown
                    system: dustSystem
                    group: dustGroup.modelData.group
                    anchors.fill: parent
                    enabled: root.layerEnabled
                    emitRate: root.rateOf(dustGroup.modelData.shown)
                    lifeSpan: 10000
                    lifeSpanVariation: 5000
                    size: root.sizeOf(dustGroup.modelData.shown)
                    sizeVariation: size / 2
                    startTime: 5000
                }
                XWParticle {
                    anchors.fill: parent
                    system: dustSystem
                    groups: [dustGroup.modelData.group]
                    source: dustGroup.modelData.picture
                    color: colorButton.color
                    alpha: dustGroup.modelData.alpha
                    rotationVariation: 360
                    rotationVelocityVariation: 60
                    visible: root.groupShown(dustGroup.modelData.shown)
                }
            }
        }
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ffffffff" }
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("量"); from: 0; to: 3; defaultValue: 1 }
        EffectSlider { id: scaleSlider; objectName: "scale"; name: qsTr("スケール"); from: 0; to: 3; defaultValue: 1 }
        EffectSlider { id: opacitySlider; objectName: "opacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 1 }
        Column {
            id: depthEditor
            spacing: 4
            XWText { text: qsTr("表示"); color: XWStyle.mainTextColor; font.pixelSize: XWStyle.fontMedium }
            Row {
                spacing: 12
                XWCheckBox { id: smallBox; objectName: "smallEnabled"; text: qsTr("遠"); checked: root.targetType === "background" }
                XWCheckBox { id: middleBox; objectName: "middleEnabled"; text: qsTr("中"); checked: true }
                XWCheckBox { id: largeBox; objectName: "largeEnabled"; text: qsTr("近"); checked: root.targetType === "overall" }
            }
        }
    }
}
