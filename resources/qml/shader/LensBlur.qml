import QtQuick
import "../effect"
import "../component"

// A camera's out-of-focus blur: the picture shrunk, softened, and spread into hexagonal or round
// highlights, drawn back at full size.
EffectLayer {
    id: root

    shaderId: "LensBlur"
    name: qsTr("レンズブラー")
    icon: "../images/lens_blur.png"
    readonly property var shapeIds: ["Hexagon", "Disk"]
    readonly property string shape: shapeIds[Math.max(0, shapeBox.currentIndex)]
    readonly property real shrink: Math.max(1, Math.min(4, scaleSlider.value))
    // The picture's size at its reduced resolution, and the grid that makes one step 1/480 of
    // its longer side.
    readonly property size reduced: Qt.size(Math.max(1, Math.round(resolution.width / shrink)),
                                            Math.max(1, Math.round(resolution.height / shrink)))
    readonly property size pixelSize: Qt.size(Math.min(480, 480 * reduced.width / reduced.height),
                                              Math.min(480, 480 * reduced.height / reduced.width))
    readonly property real theta: Math.trunc(angleSlider.value) * Math.PI / 180
    uiList: [shapeRow, sizeSlider, angleSlider, blurSlider]
    parameterEditors: ({shape: {item: shapeBox, property: "currentIndex", fromStored: v => Math.max(0, shapeIds.indexOf(v)),
                                toStored: i => shapeIds[Math.max(0, i)]},
                        scale: {item: scaleSlider, property: "value"},
                        size: {item: sizeSlider, property: "value", fromStored: v => 1 - v, toStored: v => 1 - v},
                        angle: {item: angleSlider, property: "value", toStored: v => Math.trunc(v)},
                        brightness: {item: brightnessSlider, property: "value"},
                        blur: {item: blurSlider, property: "value"}})
    layerEffect: shape === "Disk" ? diskChain : hexagonChain

    function direction(angle) { return Qt.point(Math.cos(angle), Math.sin(angle)) }

    Component {
        id: hexagonChain
        ShaderEffect {
            id: soften
            property size pixelSize: root.pixelSize
            property real size: 1 - sizeSlider.value
            property real blur: blurSlider.value
            property point angle: Qt.point(1, 0)
            fragmentShader: "qrc:Main/src/shader/gaussian_blur.frag.qsb"
            layer.enabled: true
            layer.textureSize: root.reduced
            layer.effect: ShaderEffect {
                property size pixelSize: soften.pixelSize
                property real size: soften.size
                property real blur: soften.blur
                property point angle: Qt.point(0, 1)
                fragmentShader: "qrc:Main/src/shader/gaussian_blur.frag.qsb"
                layer.enabled: true
                layer.textureSize: root.reduced
                layer.effect: ShaderEffect {
                    id: first
                    property size pixelSize: soften.pixelSize
                    property real size: soften.size
                    property real brightness: brightnessSlider.value
                    property point angle: root.direction(root.theta + Math.PI / 3)
                    fragmentShader: "qrc:Main/src/shader/hexagonal_blur.frag.qsb"
                    layer.enabled: true
                    layer.textureSize: root.reduced
                    layer.effect: ShaderEffect {
                        property size pixelSize: soften.pixelSize
                        property real size: soften.size
                        property real brightness: first.brightness
                        property point angle: root.direction(root.theta - Math.PI / 3)
                        fragmentShader: "qrc:Main/src/shader/hexagonal_blur.frag.qsb"
                        layer.enabled: true
                        layer.textureSize: root.reduced
                        layer.effect: ShaderEffect {
                            property size pixelSize: soften.pixelSize
                            property real size: soften.size
                            property real brightness: first.brightness
                            property point angle: root.direction(root.theta)
                            fragmentShader: "qrc:Main/src/shader/hexagonal_blur.frag.qsb"
                        }
                    }
                }
            }
        }
    }
    Component {
        id: diskChain
        ShaderEffect {
            id: soften
            property size pixelSize: root.pixelSize
            property real size: 1 - sizeSlider.value
            property real blur: blurSlider.value
            property point angle: Qt.point(1, 0)
            fragmentShader: "qrc:Main/src/shader/gaussian_blur.frag.qsb"
            layer.enabled: true
            layer.textureSize: root.reduced
            layer.effect: ShaderEffect {
                property size pixelSize: soften.pixelSize
                property real size: soften.size
                property real blur: soften.blur
                property point angle: Qt.point(0, 1)
                fragmentShader: "qrc:Main/src/shader/gaussian_blur.frag.qsb"
                layer.enabled: true
                layer.textureSize: root.reduced
                layer.effect: ShaderEffect {
                    property size pixelSize: soften.pixelSize
                    property real size: soften.size
                    property real rings: 1
                    property real samples: 16
                    property real brightness: brightnessSlider.value
                    fragmentShader: "qrc:Main/src/shader/circular_blur.frag.qsb"
                    layer.enabled: true
                    layer.textureSize: root.reduced
                    layer.effect: ShaderEffect {
                        property size pixelSize: soften.pixelSize
                        property real size: soften.size
                        property real rings: 2
                        property real samples: 16
                        property real brightness: brightnessSlider.value
                        fragmentShader: "qrc:Main/src/shader/circular_blur.frag.qsb"
                        layer.enabled: true
                        layer.textureSize: root.reduced
                        layer.effect: ShaderEffect {
                            property size pixelSize: soften.pixelSize
                            property real size: soften.size
                            property real rings: 3
                            property real samples: 16
                            property real brightness: brightnessSlider.value
                            fragmentShader: "qrc:Main/src/shader/circular_blur.frag.qsb"
                        }
                    }
                }
            }
        }
    }
    Item {
        visible: false
        Column {
            id: shapeRow
            width: 300
            spacing: 4
            XWText { text: qsTr("形状"); font.pixelSize: XWStyle.fontSmall }
            XWComboBox {
                id: shapeBox
                objectName: "shape"
                width: 188
                height: 28
                model: root.shapeIds
                textModel: [qsTr("六角形"), qsTr("円")]
                currentIndex: 0
            }
        }
        EffectSlider { id: sizeSlider; objectName: "size"; name: qsTr("大きさ"); from: 0.1; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "angle"; name: qsTr("角度"); from: 0; to: 60; defaultValue: 0; isPercentage: false; visible: root.shape === "Hexagon" }
        EffectSlider { id: blurSlider; objectName: "blur"; name: qsTr("ぼかし"); from: 0.32; to: 1; defaultValue: 0.32; isPercentage: false }
        // Not offered: the reduction and the highlights' brightness keep their stored values.
        EffectSlider { id: scaleSlider; name: qsTr("テクスチャサイズを縮小"); from: 1; to: 4; defaultValue: 2; isInteger: true; isPercentage: false }
        EffectSlider { id: brightnessSlider; name: qsTr("明るさ"); from: 4; to: 10; defaultValue: 4.8; isPercentage: false }
    }
}
