import QtQuick
import "../effect"
import "../component"

// A picture (the built-in noise or one the user chooses) in grey, blended onto the layer by a
// blend mode. The stored location is shown through the layer's resolvedUrl; a location that
// does not resolve, or a picture that cannot be decoded (too large for the program's picture
// limit, not a picture), shows the built-in noise instead, so the blend never reads nothing.
EffectLayer {
    id: root

    shaderId: "TextureSynthesis"
    name: qsTr("テクスチャ合成")
    icon: "../images/palette-solid.svg"
    readonly property url builtinTexture: "qrc:/qml/images/noise.png"
    readonly property var fillIds: ["Stretch", "PreserveAspectCrop", "Tile"]
    readonly property string fillMode: fillIds[Math.max(0, fillBox.currentIndex)]
    // What the parameter stores, as it is.
    property string location: "qrc:/qml/images/noise.png"
    readonly property url resolvedSource: {
        const url = bound && typeof cpp.resolvedUrl === "function" ? cpp.resolvedUrl(location) : location
        return String(url) === "" ? builtinTexture : url
    }
    property bool sourceFailed: false
    readonly property url shownSource: sourceFailed ? builtinTexture : resolvedSource
    readonly property real textureScale: scaleSlider.value
    uiList: [blendBox, fillRow, pictureRow, opacitySlider, scaleSlider]
    effectValid: blendBox.currentIndex >= 0
    parameterEditors: ({blendMode: {item: blendBox, property: "mode"},
                        fillMode: {item: fillBox, property: "currentIndex", fromStored: v => Math.max(0, fillIds.indexOf(v)),
                                   toStored: i => fillIds[Math.max(0, i)]},
                        source: {item: root, property: "location"},
                        opacityParameter: {item: opacitySlider, property: "value"},
                        scaleParameter: {item: scaleSlider, property: "value"}})
    inputs: [texturePicture]
    layerEffect: BlendEffect {
        reference: texturePicture
        blendOpacity: opacitySlider.value
        fragmentShader: blendBox.fragmentShader
    }
    onResolvedSourceChanged: sourceFailed = false

    Item {
        id: texturePicture
        width: root.width
        height: root.height
        opacity: 0
        clip: true
        layer.enabled: true
        Image {
            id: picture
            anchors.centerIn: parent
            width: parent.width
            height: parent.height
            scale: Math.max(1, root.textureScale)
            source: root.shownSource
            // Decoded smaller for a scale below 1, larger scales zoom the decoded picture.
            property size naturalSize: Qt.size(0, 0)
            sourceSize: naturalSize.width > 0 && root.textureScale < 1
                        ? Qt.size(Math.max(1, naturalSize.width * root.textureScale), Math.max(1, naturalSize.height * root.textureScale))
                        : undefined
            onSourceChanged: naturalSize = Qt.size(0, 0)
            fillMode: root.fillMode === "Stretch" ? Image.Stretch
                      : root.fillMode === "PreserveAspectCrop" ? Image.PreserveAspectCrop : Image.Tile
            horizontalAlignment: Image.AlignHCenter
            verticalAlignment: Image.AlignVCenter
            asynchronous: false
            layer.enabled: true
            layer.effect: ShaderEffect {
                fragmentShader: "qrc:Main/src/shader/grayscale.frag.qsb"
            }
            onStatusChanged: {
                if (status === Image.Ready && naturalSize.width === 0)
                    naturalSize = Qt.size(implicitWidth, implicitHeight)
                if (status === Image.Error && String(source) !== String(root.builtinTexture)) {
                    console.warn("Texture picture cannot be shown, using the built-in one:", source)
                    // After the binding that loaded it has settled.
                    Qt.callLater(() => root.sourceFailed = true)
                }
            }
        }
    }
    Item {
        visible: false
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; width: 188; mode: "Overlay" }
        Column {
            id: fillRow
            width: 300
            spacing: 4
            XWText { text: qsTr("画像の表示方法"); font.pixelSize: XWStyle.fontSmall }
            XWComboBox {
                id: fillBox
                objectName: "fillMode"
                width: 188
                height: 28
                model: root.fillIds
                textModel: [qsTr("引き伸ばし"), qsTr("最大化"), qsTr("タイリング")]
                currentIndex: 2
            }
        }
        Row {
            id: pictureRow
            width: 300
            height: 60
            spacing: 8
            Image {
                width: 100
                height: parent.height
                fillMode: Image.PreserveAspectFit
                source: root.shownSource
            }
            XWText {
                width: parent.width - 100 - chooseButton.width - 2 * parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideMiddle
                text: root.bound && typeof root.cpp.securedFileName === "function" ? root.cpp.securedFileName(root.location)
                                                                                   : root.location
                textFormat: Text.PlainText
            }
            XWButton {
                id: chooseButton
                objectName: "chooseTexture"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("画像を選ぶ")
                onClicked: {
                    const chosen = typeof VizaGui !== "undefined" && VizaGui ? String(VizaGui.openImageFile()) : ""
                    if (chosen !== "")
                        root.location = chosen
                }
            }
        }
        EffectSlider { id: opacitySlider; objectName: "opacityParameter"; name: qsTr("不透明度"); from: 0.01; to: 1; defaultValue: 0.3 }
        EffectSlider { id: scaleSlider; objectName: "scaleParameter"; name: qsTr("倍率"); from: 0.01; to: 3; defaultValue: 1 }
    }
}
