import QtQuick
import QtQuick.Particles
import VizaParticles
import "../effect"
import "../component"

// One particle system of the user's particles and its panel of editors. Its values are the
// particle's own layer (cpp): each is read when the system is made, follows the layer's changes
// and is written back at every edit. Every rate, life, speed and size is held to its editor's
// range, so a crafted preset cannot flood the system. The panel lives in the owner's editor
// column and goes with the system (takeDown).
Item {
    id: root

    property string particleId: ""
    property QtObject cpp: null
    property Item owner: null
    property Item panelParent: null
    property Item panel: null
    objectName: "particle_" + particleId
    // The painter's group: a name of its own, in plain letters.
    readonly property string group: "particle" + Math.floor(Math.random() * 0x7fffffff).toString(36)
    // Set while values come from the layer, so an editor's echo is not written back.
    property bool loading: false

    // What the layer stores, as it is.
    property string particleName: ""
    property bool folded: false
    property string location: "../images/snow2.png"
    // Editor name -> whether the panel shows it.
    property var shown: ({source: true, opacity: true, colorOverlay: true, velocityX: false, velocityXVariation: false,
                          velocityY: true, velocityYVariation: false, accelerationX: false,
                          accelerationXVariation: false, accelerationY: false, accelerationYVariation: false,
                          amount: true, life: false, size: true, sizeVariation: false, autoRotate: false, rotate: false,
                          rotationVariation: false, emitterX: false, emitterY: false, emitterW: false, emitterH: false,
                          turbulance: true})

    // The editors in the panel's order, each with the label the settings list shows.
    readonly property var editorList: [
        {name: "source", item: previewEditor, label: qsTr("プレビュー")},
        {name: "opacity", item: opacitySlider, label: opacitySlider.name},
        {name: "colorOverlay", item: colorButton, label: colorButton.name},
        {name: "velocityX", item: velocityXSlider, label: velocityXSlider.name},
        {name: "velocityXVariation", item: velocityXVariationSlider, label: velocityXVariationSlider.name},
        {name: "velocityY", item: velocityYSlider, label: velocityYSlider.name},
        {name: "velocityYVariation", item: velocityYVariationSlider, label: velocityYVariationSlider.name},
        {name: "accelerationX", item: accelerationXSlider, label: accelerationXSlider.name},
        {name: "accelerationXVariation", item: accelerationXVariationSlider, label: accelerationXVariationSlider.name},
        {name: "accelerationY", item: accelerationYSlider, label: accelerationYSlider.name},
        {name: "accelerationYVariation", item: accelerationYVariationSlider, label: accelerationYVariationSlider.name},
        {name: "amount", item: amountSlider, label: amountSlider.name},
        {name: "life", item: lifeSlider, label: lifeSlider.name},
        {name: "size", item: sizeSlider, label: sizeSlider.name},
        {name: "sizeVariation", item: sizeVariationSlider, label: sizeVariationSlider.name},
        {name: "autoRotate", item: autoRotateEditor, label: qsTr("自動回転")},
        {name: "rotate", item: rotateSlider, label: rotateSlider.name},
        {name: "rotationVariation", item: rotationVariationSlider, label: rotationVariationSlider.name},
        {name: "emitterX", item: emitterXSlider, label: emitterXSlider.name},
        {name: "emitterY", item: emitterYSlider, label: emitterYSlider.name},
        {name: "emitterW", item: emitterWSlider, label: emitterWSlider.name},
        {name: "emitterH", item: emitterHSlider, label: emitterHSlider.name},
        {name: "turbulance", item: turbulanceSlider, label: turbulanceSlider.name}]
    // Stored name -> the editor's item and property that hold it.
    readonly property var editors: ({name: {item: root, property: "particleName"},
                                     folded: {item: root, property: "folded"},
                                     source: {item: root, property: "location"},
                                     opacity: {item: opacitySlider, property: "value"},
                                     colorOverlay: {item: colorButton, property: "color"},
                                     velocityX: {item: velocityXSlider, property: "value"},
                                     velocityXVariation: {item: velocityXVariationSlider, property: "value"},
                                     velocityY: {item: velocityYSlider, property: "value"},
                                     velocityYVariation: {item: velocityYVariationSlider, property: "value"},
                                     accelerationX: {item: accelerationXSlider, property: "value"},
                                     accelerationXVariation: {item: accelerationXVariationSlider, property: "value"},
                                     accelerationY: {item: accelerationYSlider, property: "value"},
                                     accelerationYVariation: {item: accelerationYVariationSlider, property: "value"},
                                     amount: {item: amountSlider, property: "value"},
                                     life: {item: lifeSlider, property: "value"},
                                     size: {item: sizeSlider, property: "value"},
                                     sizeVariation: {item: sizeVariationSlider, property: "value"},
                                     autoRotate: {item: autoRotateSwitch, property: "checked"},
                                     rotate: {item: rotateSlider, property: "value"},
                                     rotationVariation: {item: rotationVariationSlider, property: "value"},
                                     emitterX: {item: emitterXSlider, property: "value"},
                                     emitterY: {item: emitterYSlider, property: "value"},
                                     emitterW: {item: emitterWSlider, property: "value"},
                                     emitterH: {item: emitterHSlider, property: "value"},
                                     turbulance: {item: turbulanceSlider, property: "value"}})

    function limited(v, low, high) {
        return isFinite(v) ? Math.max(low, Math.min(high, v)) : low
    }
    function load(name, value) {
        if (value === undefined || value === null)
            return
        loading = true
        if (name.endsWith("View")) {
            const field = name.slice(0, -4)
            if (field in shown) {
                const next = Object.assign({}, shown)
                next[field] = Boolean(value)
                shown = next
            }
        } else {
            const editor = editors[name]
            if (editor) {
                const current = editor.item[editor.property]
                if (typeof current === "number") {
                    if (isFinite(Number(value)))
                        editor.item[editor.property] = Number(value)
                } else if (typeof current === "boolean") {
                    editor.item[editor.property] = Boolean(value)
                } else {
                    editor.item[editor.property] = String(value)
                }
            }
        }
        loading = false
    }
    function store(name, value) {
        if (!loading && cpp)
            cpp.setParameter(name, value)
    }
    function setShown(name, on) {
        const next = Object.assign({}, shown)
        next[name] = on
        shown = next
        store(name + "View", on)
    }
    function takeDown() {
        if (panel)
            panel.destroy()
        panel = null
        destroy()
        // What the system held is given back once it and its nodes are gone.
        HeapTrim.request()
    }

    // The built-in pictures ("../images/...") are the program's own; anything else is a picture
    // of the user's, found through the layer.
    readonly property url resolvedSource: {
        if (/^\.\.\/images\/[^\/\\]+$/.test(location))
            return Qt.resolvedUrl(/\.[A-Za-z0-9]+$/.test(location) ? location : location + ".png")
        return cpp && typeof cpp.resolvedUrl === "function" ? cpp.resolvedUrl(location) : ""
    }
    // The picture as the particles are drawn with it: no larger than they are ever drawn.
    readonly property url picture: ParticlePictures.bounded(resolvedSource)
    readonly property bool pictureReady: probe.status === Image.Ready

    anchors.fill: parent

    Component.onCompleted: {
        if (cpp) {
            const names = cpp.parameterNames()
            for (let i = 0; i < names.length; ++i)
                load(names[i], cpp.getParameter(names[i]))
        }
        for (const name in editors) {
            const editor = editors[name]
            const signal = editor.item[editor.property + "Changed"]
            if (signal)
                signal.connect(() => root.store(name, editor.item[editor.property]))
        }
        if (panelParent)
            panel = panelComponent.createObject(panelParent)
    }
    Component.onDestruction: {
        if (panel)
            panel.destroy()
    }

    Connections {
        target: root.cpp
        ignoreUnknownSignals: true
        // The stored value, not the announced one: the scene's particle budget may have lowered
        // a rate or a life while this announcement was still on its way.
        function onParameterChanged(name, value) { root.load(name, root.cpp.getParameter(name)) }
    }

    // Tells once, for each picture that cannot be shown, that the system draws nothing.
    Image {
        id: probe
        visible: false
        source: root.picture
        onStatusChanged: {
            if (status === Image.Error)
                console.warn("EditableParticle: the particle picture cannot be loaded:", root.location)
        }
    }
    onResolvedSourceChanged: {
        if (String(resolvedSource) === "")
            console.warn("EditableParticle: the particle picture is not found:", location)
    }

    XWParticle {
        objectName: "painter"
        anchors.fill: parent
        system: particleSystem
        groups: [root.group]
        visible: root.pictureReady
        source: root.pictureReady ? String(root.picture) : ""
        color: colorButton.color
        opacity: root.limited(opacitySlider.value, 0, 1)
        autoRotation: autoRotateSwitch.checked
        rotation: root.limited(rotateSlider.value, 0, 360)
        rotationVariation: root.limited(rotationVariationSlider.value, 0, 360)
    }
    Emitter {
        id: emitter
        objectName: "emitter"
        readonly property real layerWidth: root.width
        readonly property real layerHeight: root.height
        system: particleSystem
        group: root.group
        width: root.limited(emitterWSlider.value, 0, 2) * layerWidth
        height: root.limited(emitterHSlider.value, 0, 2) * layerHeight
        x: layerWidth / 2 + root.limited(emitterXSlider.value, -1, 1) * layerWidth - width / 2
        y: layerHeight / 2 - root.limited(emitterYSlider.value, -1, 1) * layerHeight + height / 2
        enabled: root.owner ? root.owner.layerEnabled : true
        emitRate: root.limited(amountSlider.value, 1, 100)
        lifeSpan: root.limited(lifeSlider.value, 1, 20000)
        size: root.limited(sizeSlider.value, 0, 500)
        sizeVariation: root.limited(sizeVariationSlider.value, 0, 500)
        velocity: PointDirection {
            x: root.limited(velocityXSlider.value, -500, 500)
            xVariation: root.limited(velocityXVariationSlider.value, 0, 100)
            y: root.limited(velocityYSlider.value, -500, 500)
            yVariation: root.limited(velocityYVariationSlider.value, 0, 100)
        }
        acceleration: PointDirection {
            x: root.limited(accelerationXSlider.value, -10, 10)
            xVariation: root.limited(accelerationXVariationSlider.value, -10, 10)
            y: root.limited(accelerationYSlider.value, -10, 10)
            yVariation: root.limited(accelerationYVariationSlider.value, -10, 10)
        }
    }
    NoiseTurbulence {
        objectName: "turbulence"
        anchors.fill: parent
        system: particleSystem
        groups: [root.group]
        strength: root.limited(turbulanceSlider.value, 0, 200)
        enabled: strength > 0
    }
    // Last, so that the painter, the emitter and the affector leave it before it goes.
    ParticleSystem {
        id: particleSystem
        objectName: "system"
        anchors.fill: parent
    }

    // The editors, shown in the panel.
    Item {
        visible: false
        Column {
            id: previewEditor
            width: 300
            spacing: 4
            XWText { text: qsTr("プレビュー"); font.pixelSize: XWStyle.fontSmall }
            Row {
                width: parent.width
                spacing: 8
                Image {
                    objectName: "preview"
                    width: 100
                    height: 100
                    fillMode: Image.PreserveAspectFit
                    source: root.picture
                }
                Column {
                    width: parent.width - 100 - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    XWText {
                        width: parent.width
                        elide: Text.ElideMiddle
                        text: root.location.split(/[\/\\]/).pop()
                        textFormat: Text.PlainText
                    }
                    XWButton {
                        objectName: "chooseImage"
                        width: Math.min(parent.width, 140)
                        height: 32
                        text: qsTr("画像を選ぶ")
                        onClicked: {
                            const chosen = typeof VizaGui !== "undefined" && VizaGui ? String(VizaGui.openImageFile()) : ""
                            if (chosen === "")
                                return
                            root.location = root.owner && root.owner.bound && typeof root.owner.cpp.securedFileName === "function"
                                            ? root.owner.cpp.securedFileName(chosen) : chosen
                        }
                    }
                }
            }
        }
        EffectSlider { id: opacitySlider; objectName: "opacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 1 }
        ColorPickerButton { id: colorButton; objectName: "colorOverlay"; name: qsTr("カラー"); color: "#ffffffff" }
        EffectSlider { id: velocityXSlider; objectName: "velocityX"; name: qsTr("速さxの基準値"); from: -500; to: 500; defaultValue: 0; isPercentage: false }
        EffectSlider { id: velocityXVariationSlider; objectName: "velocityXVariation"; name: qsTr("速さxのバリエーション(±)"); from: 0; to: 100; defaultValue: 10; isPercentage: false }
        EffectSlider { id: velocityYSlider; objectName: "velocityY"; name: qsTr("速さyの基準値"); from: -500; to: 500; defaultValue: 100; isPercentage: false }
        EffectSlider { id: velocityYVariationSlider; objectName: "velocityYVariation"; name: qsTr("速さyのバリエーション(±)"); from: 0; to: 100; defaultValue: 40; isPercentage: false }
        EffectSlider { id: accelerationXSlider; objectName: "accelerationX"; name: qsTr("加速度xの基準値"); from: -10; to: 10; defaultValue: 0; isPercentage: false }
        EffectSlider { id: accelerationXVariationSlider; objectName: "accelerationXVariation"; name: qsTr("加速度xのバリエーション(±)"); from: -10; to: 10; defaultValue: 0; isPercentage: false }
        EffectSlider { id: accelerationYSlider; objectName: "accelerationY"; name: qsTr("加速度yの基準値"); from: -10; to: 10; defaultValue: 4; isPercentage: false }
        EffectSlider { id: accelerationYVariationSlider; objectName: "accelerationYVariation"; name: qsTr("加速度yのバリエーション(±)"); from: -10; to: 10; defaultValue: 0; isPercentage: false }
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("量"); from: 1; to: 100; defaultValue: 10; isPercentage: false }
        EffectSlider { id: lifeSlider; objectName: "life"; name: qsTr("表示時間(msec)"); from: 1; to: 20000; defaultValue: 8000; isPercentage: false }
        EffectSlider { id: sizeSlider; objectName: "size"; name: qsTr("パーティクルの大きさ(px)"); from: 0; to: 500; defaultValue: 10; isPercentage: false }
        EffectSlider { id: sizeVariationSlider; objectName: "sizeVariation"; name: qsTr("パーティクルの大きさのバリエーション(±)"); from: 0; to: 500; defaultValue: 5; isPercentage: false }
        Column {
            id: autoRotateEditor
            width: 300
            spacing: 4
            XWText { text: qsTr("自動回転"); font.pixelSize: XWStyle.fontSmall }
            XWSwitch { id: autoRotateSwitch; objectName: "autoRotate"; text: qsTr("進行方向を向く"); checked: false }
        }
        EffectSlider { id: rotateSlider; objectName: "rotate"; name: qsTr("回転"); from: 0; to: 360; defaultValue: 0; isPercentage: false }
        EffectSlider { id: rotationVariationSlider; objectName: "rotationVariation"; name: qsTr("回転のバリエーション(±)"); from: 0; to: 360; defaultValue: 0; isPercentage: false }
        EffectSlider { id: emitterXSlider; objectName: "emitterX"; name: qsTr("放出範囲の位置x(画面サイズとの相対値)"); from: -1; to: 1; defaultValue: 0 }
        EffectSlider { id: emitterYSlider; objectName: "emitterY"; name: qsTr("放出範囲の位置y(画面サイズとの相対値)"); from: -1; to: 1; defaultValue: 0.6 }
        EffectSlider { id: emitterWSlider; objectName: "emitterW"; name: qsTr("放出範囲の幅(画面サイズとの相対値)"); from: 0; to: 2; defaultValue: 1 }
        EffectSlider { id: emitterHSlider; objectName: "emitterH"; name: qsTr("放出範囲の高さ(画面サイズとの相対値)"); from: 0; to: 2; defaultValue: 0 }
        EffectSlider { id: turbulanceSlider; objectName: "turbulance"; name: qsTr("ランダムな流体表現の強さ"); from: 0; to: 200; defaultValue: 20; isPercentage: false }
    }

    Component {
        id: panelComponent
        Column {
            id: panelItem
            objectName: "panel_" + root.particleId
            property alias settingsPopup: settingsPopup
            width: parent ? parent.width : 300
            spacing: 8

            Row {
                width: parent.width
                height: 36
                spacing: 8
                XWIconButton {
                    objectName: "fold"
                    width: 28
                    height: 28
                    anchors.verticalCenter: parent.verticalCenter
                    imageSource: "../images/param_motion_expand.svg"
                    imageWidth: 14
                    imageHeight: 14
                    imageRotation: root.folded ? 180 : 0
                    onClicked: root.folded = !root.folded
                }
                XWTextField {
                    id: nameField
                    objectName: "name"
                    width: parent.width - 2 * 28 - 2 * parent.spacing
                    height: 32
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: ""
                    text: qsTr("パーティクル")
                    onTextEdited: root.particleName = text
                    Component.onCompleted: text = root.particleName
                    Connections {
                        target: root
                        function onParticleNameChanged() {
                            if (nameField.text !== root.particleName)
                                nameField.text = root.particleName
                        }
                    }
                }
                XWIconButton {
                    objectName: "settings"
                    width: 28
                    height: 28
                    anchors.verticalCenter: parent.verticalCenter
                    imageSource: "../images/cog-solid.svg"
                    imageWidth: 16
                    imageHeight: 16
                    onClicked: settingsPopup.open()
                }
            }
            Column {
                id: editorColumn
                objectName: "panelEditors"
                width: parent.width
                spacing: 12
                visible: !root.folded
                Component.onCompleted: {
                    for (let i = 0; i < root.editorList.length; ++i) {
                        const entry = root.editorList[i]
                        entry.item.parent = editorColumn
                        entry.item.width = Qt.binding(() => editorColumn.width)
                        entry.item.visible = Qt.binding(() => !!root.shown[entry.name])
                    }
                }
            }

            XWPopup {
                id: settingsPopup
                objectName: "settingsPopup"
                width: 220
                height: 250
                Column {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8
                    XWFlickable {
                        width: parent.width
                        height: parent.height - deleteButton.height - parent.spacing
                        contentHeight: viewList.height
                        clip: true
                        Column {
                            id: viewList
                            width: parent.width
                            Repeater {
                                model: root.editorList
                                delegate: Row {
                                    required property var modelData
                                    width: viewList.width
                                    height: 28
                                    spacing: 4
                                    XWText {
                                        width: parent.width - 28 - parent.spacing
                                        anchors.verticalCenter: parent.verticalCenter
                                        elide: Text.ElideRight
                                        text: modelData.label
                                        font.pixelSize: XWStyle.fontSmall
                                    }
                                    XWIconButton {
                                        objectName: "view_" + modelData.name
                                        width: 24
                                        height: 24
                                        anchors.verticalCenter: parent.verticalCenter
                                        imageSource: root.shown[modelData.name] ? "../images/eye-solid.svg"
                                                                                : "../images/eye-slash-solid.svg"
                                        imageWidth: 16
                                        imageHeight: 14
                                        onClicked: root.setShown(modelData.name, !root.shown[modelData.name])
                                    }
                                }
                            }
                        }
                    }
                    XWButton {
                        id: deleteButton
                        objectName: "delete"
                        width: parent.width
                        height: 32
                        text: qsTr("削除")
                        onClicked: {
                            settingsPopup.close()
                            if (root.owner && root.owner.bound && typeof root.owner.cpp.removeParticle === "function")
                                root.owner.cpp.removeParticle(root.particleId)
                        }
                    }
                }
            }
        }
    }
}
