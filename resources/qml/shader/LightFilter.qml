import QtQuick
import "../effect"
import "../component"

// Dappled light, as sunlight through leaves: a shadow picture swaying in the wind, blurred and
// cast onto the picture in the shadow colour, with coloured light where the shadow thins out.
// On the whole picture the model gets a shadow of its own, shifted, as if it stood in front
// of the wall. Its wind clock runs while `animated` (a test stops it to set the time).
EffectLayer {
    id: root

    shaderId: "LightFilter"
    name: qsTr("木漏れ日")
    icon: "../images/palette-solid.svg"
    property bool animated: true
    property real time: 0
    readonly property bool overall: targetType === "overall"
    readonly property var builtinPictures: [Qt.resolvedUrl("../images/shadow_tree_coarse.png"),
        Qt.resolvedUrl("../images/shadow_tree_fine.png"), Qt.resolvedUrl("../images/shadow_diagonal_1.png"),
        Qt.resolvedUrl("../images/shadow_diagonal_2.png")]
    readonly property var builtinTexts: [qsTr("木漏れ日1"), qsTr("木漏れ日2"), qsTr("斜め影1"), qsTr("斜め影2")]
    // What the parameter stores, as it is.
    property string location: "qrc:/qml/images/shadow_tree_fine.png"
    readonly property url resolvedSource: bound && typeof cpp.resolvedUrl === "function" ? cpp.resolvedUrl(location) : location
    // The last picture of the user's own, offered in the box after the built-in ones.
    property string ownLocation: ""
    // The file dialog; replaced in tests. Returns the chosen file's URL, empty when cancelled.
    property var pickImage: () => typeof VizaGui !== "undefined" && VizaGui
                                  ? String(VizaGui.openImageFile(qsTr("影の画像を選ぶ"),
                                                                 qsTr("画像ファイル (*.png *.jpg *.jpeg *.bmp)")))
                                  : ""
    readonly property var shadowModes: ["Multiply", "BurninColor", "BurninLinear"]
    readonly property var lightModes: ["Add", "Screen"]
    // The blur works on a smaller picture for a wide blur, so its taps stay few.
    readonly property real shadowBlur: Math.max(0, Math.min(64, shadowBlurSlider.value))
    readonly property int blurDivisor: shadowBlur >= 32 ? 4 : shadowBlur >= 2 ? 2 : 1
    readonly property size blurSize: Qt.size(Math.max(1, Math.round(resolution.width / blurDivisor)),
                                             Math.max(1, Math.round(resolution.height / blurDivisor)))
    readonly property int blurRadius: Math.floor(shadowBlur / blurDivisor)
    copyRequestList: ["model"]
    uiList: [pictureRow, offsetXSlider, offsetYSlider, scaleSlider, shadowModeEditor, shadowColorButton,
             shadowOpacitySlider, thresholdSlider, shadowBlurSlider, offsetOpacitySlider, shadowOffsetXSlider,
             shadowOffsetYSlider, lightModeEditor, lightColorButton, lightOpacitySlider, borderSlider, lightInModelBox,
             windSlider]
    parameterEditors: ({source: {item: root, property: "location"},
                        imageOffsetX: {item: offsetXSlider, property: "value"},
                        imageOffsetY: {item: offsetYSlider, property: "value"},
                        scaleParameter: {item: scaleSlider, property: "value"},
                        // A mode the box does not list keeps the current one.
                        shadowBlendMode: {item: shadowModeBox, property: "currentIndex",
                                          fromStored: v => root.shadowModes.indexOf(v) >= 0 ? root.shadowModes.indexOf(v)
                                                                                             : shadowModeBox.currentIndex,
                                          toStored: i => root.shadowModes[Math.max(0, i)]},
                        shadowColor: {item: shadowColorButton, property: "color"},
                        shadowOpacity: {item: shadowOpacitySlider, property: "value"},
                        shadowThreshold: {item: thresholdSlider, property: "value"},
                        shadowBlur: {item: shadowBlurSlider, property: "value"},
                        shadowOffsetOpacity: {item: offsetOpacitySlider, property: "value"},
                        shadowOffsetX: {item: shadowOffsetXSlider, property: "value"},
                        shadowOffsetY: {item: shadowOffsetYSlider, property: "value"},
                        lightBlendMode: {item: lightModeBox, property: "currentIndex",
                                         fromStored: v => root.lightModes.indexOf(v) >= 0 ? root.lightModes.indexOf(v)
                                                                                           : lightModeBox.currentIndex,
                                         toStored: i => root.lightModes[Math.max(0, i)]},
                        lightColor: {item: lightColorButton, property: "color"},
                        lightOpacity: {item: lightOpacitySlider, property: "value"},
                        lightBorderThreshold: {item: borderSlider, property: "value"},
                        lightInModel: {item: lightInModelBox, property: "checked"},
                        windSpeed: {item: windSlider, property: "value"}})
    inputs: [modelCopy, treePicture, shadowPicture, lightPicture]
    layerEffect: BlendEffect {
        reference: shadowPicture
        blendOpacity: shadowOpacitySlider.value
        fragmentShader: "qrc:Main/src/shader/" + root.shadowModes[Math.max(0, shadowModeBox.currentIndex)].toLowerCase()
                        + ".frag.qsb"
        layer.enabled: true
        layer.effect: BlendEffect {
            reference: lightPicture
            blendOpacity: lightOpacitySlider.value
            fragmentShader: "qrc:Main/src/shader/" + root.lightModes[Math.max(0, lightModeBox.currentIndex)].toLowerCase()
                            + ".frag.qsb"
        }
    }

    function clear() {
        modelCopy.sourceItem = null
        treeAnimation.layer.enabled = false
    }
    function fileName(location) {
        const name = String(location).split("/").pop()
        try {
            return decodeURIComponent(name)
        } catch (e) {
            return name
        }
    }
    // The box's item for the stored picture: a built-in one, else the user's own.
    function showStoredPicture() {
        const builtin = builtinPictures.map(String).indexOf(String(resolvedSource))
        if (builtin < 0 && location !== "")
            ownLocation = location
        pictureBox.currentIndex = builtin >= 0 ? builtin : ownLocation !== "" ? builtinPictures.length : -1
    }
    function choosePicture(index) {
        if (index < builtinPictures.length) {
            location = String(builtinPictures[index])
            return
        }
        if (ownLocation !== "" && index === builtinPictures.length) {
            location = ownLocation
            return
        }
        const chosen = String(pickImage() || "")
        if (chosen !== "") {
            ownLocation = chosen
            location = chosen
        }
        showStoredPicture()
    }
    onResolvedSourceChanged: showStoredPicture()
    // A stored picture that resolves as the last one did (neither is found) still shows its name.
    onLocationChanged: Qt.callLater(showStoredPicture)
    Component.onCompleted: showStoredPicture()

    NumberAnimation on time { from: 0; to: 1000; duration: 2000000; loops: Animation.Infinite; running: root.animated }

    // The model's picture as the mask, on the whole picture only.
    ShaderEffectSource {
        id: modelCopy
        objectName: "modelCopy"
        width: root.width
        height: root.height
        visible: false
        live: true
        sourceItem: root.overall && root.copyList.length > 0 && root.copyList[0] ? root.copyList[0] : null
    }
    // The chosen picture, filling the layer.
    Item {
        id: treePicture
        width: root.width
        height: root.height
        opacity: 0
        clip: true
        layer.enabled: true
        Image {
            id: treeImage
            objectName: "treeImage"
            anchors.fill: parent
            source: root.resolvedSource
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(1920, 1080)
            asynchronous: true
            cache: false
            // One line for a picture that cannot be shown (a user's file gone); nothing is drawn.
            onStatusChanged: if (status === Image.Error) console.warn("LightFilter: shadow picture cannot be loaded:", source)
        }
    }
    // The shadow: the swaying picture, blurred at a reduced size, coloured.
    Item {
        id: shadowPicture
        objectName: "shadowPicture"
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true
        ShaderEffect {
            id: treeAnimation
            anchors.fill: parent
            property var source: treePicture
            property size resolution: root.resolution
            property size sourceSize: Qt.size(1920, 1080)
            property real time: root.time
            property real windSpeed: windSlider.value
            property real swayStrength: 0.01
            property int translateEnabled: floatingSwitch.checked ? 1 : 0
            property real scaleParameter: scaleSlider.value
            property point imageOffset: Qt.point(offsetXSlider.value, offsetYSlider.value)
            fragmentShader: "qrc:Main/src/shader/tree_texture_animation.frag.qsb"
            layer.enabled: true
            layer.smooth: true
            layer.textureSize: root.blurSize
            layer.effect: SeparableBlur {
                resolution: root.blurSize
                textureSize: root.blurSize
                radius: root.blurRadius
                deviation: Math.max(1, root.blurRadius / 2)
                then: ShaderEffect {
                    property var mask: modelCopy
                    property vector3d shadowColor: Qt.vector3d(shadowColorButton.color.r, shadowColorButton.color.g,
                                                               shadowColorButton.color.b)
                    property real shadowOpacity: shadowOpacitySlider.value
                    property real shadowThreshold: thresholdSlider.value
                    property real shadowOffsetX: shadowOffsetXSlider.value
                    property real shadowOffsetY: shadowOffsetYSlider.value
                    property real shadowOffsetOpacity: offsetOpacitySlider.value
                    property real shadowOffsetMultiplier: 0.1
                    property size sourceSize: Qt.size(1920, 1080)
                    property int maskEnabled: modelCopy.sourceItem ? 1 : 0
                    fragmentShader: "qrc:Main/src/shader/tree_texture_coloration.frag.qsb"
                }
            }
        }
    }
    ShaderEffect {
        id: lightPicture
        objectName: "lightPicture"
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true
        property var source: shadowPicture
        property var reference: modelCopy
        property vector3d lightColor: Qt.vector3d(lightColorButton.color.r, lightColorButton.color.g, lightColorButton.color.b)
        property real lightBorderThreshold: borderSlider.value
        property int lightInModel: lightInModelBox.checked && modelCopy.sourceItem ? 1 : 0
        fragmentShader: "qrc:Main/src/shader/tree_texture_halation.frag.qsb"
    }

    Item {
        visible: false
        Row {
            id: pictureRow
            width: 300
            height: 60
            spacing: 8
            Image {
                width: 100
                height: parent.height
                fillMode: Image.PreserveAspectFit
                sourceSize: Qt.size(200, 100)
                asynchronous: true
                cache: false
                source: root.resolvedSource
            }
            XWComboBox {
                id: pictureBox
                objectName: "pictureBox"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 100 - parent.spacing
                height: 28
                model: root.builtinTexts.concat(root.ownLocation !== "" ? [root.fileName(root.ownLocation)] : [])
                                       .concat([qsTr("画像を選ぶ...")])
                onModelChanged: root.showStoredPicture()
                onActivated: index => root.choosePicture(index)
            }
        }
        EffectSlider { id: offsetXSlider; objectName: "imageOffsetX"; name: qsTr("影の位置 X"); from: -1; to: 1; defaultValue: 0; isPercentage: false }
        EffectSlider { id: offsetYSlider; objectName: "imageOffsetY"; name: qsTr("影の位置 Y"); from: -1; to: 1; defaultValue: 0; isPercentage: false }
        EffectSlider { id: scaleSlider; objectName: "scaleParameter"; name: qsTr("スケール"); from: 0.1; to: 3; defaultValue: 1 }
        Column {
            id: shadowModeEditor
            width: 300
            spacing: 4
            XWText { text: qsTr("影のブレンドモード"); font.pixelSize: XWStyle.fontSmall }
            XWComboBox {
                id: shadowModeBox
                objectName: "shadowBlendMode"
                width: 188
                height: 28
                model: root.shadowModes
                textModel: [qsTr("乗算"), qsTr("焼きこみカラー"), qsTr("焼きこみリニア")]
                currentIndex: 0
            }
        }
        ColorPickerButton { id: shadowColorButton; objectName: "shadowColor"; name: qsTr("影の色"); color: "#000000"; opacityEnabled: false }
        EffectSlider { id: shadowOpacitySlider; objectName: "shadowOpacity"; name: qsTr("影の不透明度"); from: 0; to: 2; defaultValue: 2; isPercentage: false }
        EffectSlider { id: thresholdSlider; objectName: "shadowThreshold"; name: qsTr("影のしきい値"); from: 1; to: 5; defaultValue: 1; isPercentage: false }
        EffectSlider { id: shadowBlurSlider; objectName: "shadowBlur"; name: qsTr("影のぼかし"); from: 0; to: 64; defaultValue: 32; isPercentage: false }
        EffectSlider { id: offsetOpacitySlider; objectName: "shadowOffsetOpacity"; name: qsTr("モデル上の影の不透明度"); from: 0; to: 2; defaultValue: 1.4; isPercentage: false; visible: root.overall }
        EffectSlider { id: shadowOffsetXSlider; objectName: "shadowOffsetX"; name: qsTr("モデル上の影の位置 X"); from: -1; to: 1; defaultValue: -1; isPercentage: false; visible: root.overall }
        EffectSlider { id: shadowOffsetYSlider; objectName: "shadowOffsetY"; name: qsTr("モデル上の影の位置 Y"); from: -1; to: 1; defaultValue: 0.4; isPercentage: false; visible: root.overall }
        Column {
            id: lightModeEditor
            width: 300
            spacing: 4
            XWText { text: qsTr("光のブレンドモード"); font.pixelSize: XWStyle.fontSmall }
            XWComboBox {
                id: lightModeBox
                objectName: "lightBlendMode"
                width: 188
                height: 28
                model: root.lightModes
                textModel: [qsTr("加算"), qsTr("スクリーン")]
                currentIndex: 1
            }
        }
        ColorPickerButton { id: lightColorButton; objectName: "lightColor"; name: qsTr("光の色"); color: "#ff4800"; opacityEnabled: false }
        EffectSlider { id: lightOpacitySlider; objectName: "lightOpacity"; name: qsTr("光の不透明度"); from: 0; to: 2; defaultValue: 1; isPercentage: false }
        EffectSlider { id: borderSlider; objectName: "lightBorderThreshold"; name: qsTr("光の境界しきい値"); from: 0; to: 1; defaultValue: 0.6; isPercentage: false }
        XWCheckBox { id: lightInModelBox; objectName: "lightInModel"; text: qsTr("モデル上だけに光を表示"); checked: true; visible: root.overall }
        EffectSlider { id: windSlider; objectName: "windSpeed"; name: qsTr("風の強さ"); from: 0; to: 10; defaultValue: 4; isPercentage: false }
        // Not offered: the drift stays on.
        XWSwitch { id: floatingSwitch; objectName: "floatingEnabled"; text: qsTr("浮遊を有効にする"); checked: true }
    }
}
