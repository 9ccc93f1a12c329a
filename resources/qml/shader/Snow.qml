import QtQuick
import QtQuick.Particles
import VizaParticles
import "../effect"
import "../component"

// Falling snow in three depths of three flake pictures each, drawn over the picture: nearer
// flakes are larger and fall faster. The emitters run only while the layer is on; every rate
// and speed is held to its editor's range, so a crafted preset cannot flood the system.
EffectLayer {
    id: root

    shaderId: "Snow"
    name: qsTr("雪")
    icon: "../images/snowflake-solid.svg"
    targetList: ["background", "overall"]
    readonly property real speed: Math.max(0, Math.min(4, speedSlider.value))
    readonly property real amount: Math.max(0, Math.min(10, amountSlider.value))
    readonly property real flakeScale: Math.max(0, Math.min(5, scaleSlider.value))
    readonly property var depths: [
        {key: "large", alpha: 0.5, f: 3.5, z: 35, q: 2.5, start: [2000, 3000, 4000]},
        {key: "middle", alpha: 1, f: 1, z: 10, q: 10, start: [5000, 5000, 5000]},
        {key: "small", alpha: 0.5, f: 0.5, z: 5, q: 10, start: [5000, 5000, 5000]}]
    readonly property var flakes: ["A", "B", "C"]
    readonly property var groupList: {
        const list = []
        for (let d = 0; d < depths.length; ++d) {
            const depth = depths[d]
            for (let i = 0; i < flakes.length; ++i)
                list.push({depth: depth, group: depth.key + flakes[i], picture: "../images/snow_tex" + flakes[i] + "_UP.png",
                           start: depth.start[i]})
        }
        return list
    }
    function depthShown(key) {
        return key === "large" ? largeBox.checked : key === "middle" ? middleBox.checked : smallBox.checked
    }
    uiList: [colorButton, speedSlider, amountSlider, scaleSlider, depthEditor]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        speed: {item: speedSlider, property: "value"},
                        amount: {item: amountSlider, property: "value"},
                        scale: {item: scaleSlider, property: "value"},
                        smallEnabled: {item: smallBox, property: "checked"},
                        middleEnabled: {item: middleBox, property: "checked"},
                        largeEnabled: {item: largeBox, property: "checked"}})

    ParticleSystem {
        id: flakeSystem
        objectName: "system"
        anchors.fill: parent
    }
    NoiseTurbulence {
        objectName: "turbulence"
        system: flakeSystem
        anchors.fill: parent
        strength: Math.min(20 * root.speed, 40)
    }
    Repeater {
        model: root.groupList
        delegate: Item {
            id: flakeGroup
            required property var modelData
            readonly property real fall: root.speed * modelData.depth.f * 100 * root.flakeScale
            readonly property real fallVariation: 40 * modelData.depth.f * root.flakeScale
            anchors.fill: parent
            Emitter {
                objectName: "emitter_" + flakeGroup.modelData.group
                system: flakeSystem
                group: flakeGroup.modelData.group
                y: -100
                width: root.width
                height: 100
                enabled: root.layerEnabled
                emitRate: root.amount * flakeGroup.modelData.depth.q / 3
                lifeSpan: (root.height + 100) / Math.max(20, flakeGroup.fall - flakeGroup.fallVariation) * 1000
                size: root.flakeScale * flakeGroup.modelData.depth.z
                sizeVariation: size / 2
                startTime: flakeGroup.modelData.start
                velocity: PointDirection { xVariation: 10; y: flakeGroup.fall; yVariation: flakeGroup.fallVariation }
                acceleration: PointDirection { y: 4 }
            }
            XWParticle {
                objectName: "painter_" + flakeGroup.modelData.group
                anchors.fill: parent
                system: flakeSystem
                groups: [flakeGroup.modelData.group]
                source: flakeGroup.modelData.picture
                color: colorButton.color
                alpha: flakeGroup.modelData.depth.alpha
                rotationVariation: 360
                visible: root.depthShown(flakeGroup.modelData.depth.key)
            }
        }
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ffffffff" }
        EffectSlider { id: speedSlider; objectName: "speed"; name: qsTr("速さ"); from: 0; to: 4; defaultValue: 1; isPercentage: false }
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("量"); from: 0; to: 10; defaultValue: 1; isPercentage: false }
        EffectSlider { id: scaleSlider; objectName: "scale"; name: qsTr("スケール"); from: 0; to: 5; defaultValue: 1 }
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
