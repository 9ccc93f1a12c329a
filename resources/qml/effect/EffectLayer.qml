import QtQuick

// The base of every effect component: one layer of an effect stack. Its processing item holds
// the layer's inputs (the layer below first, then the component's own items) and, while the
// layer is on, draws them offscreen through the component's shader; while it is off the inputs
// are drawn as they are, so the layer passes its input through without a pass of its own.
// The model layer (cpp) holds every stored value: the layer reads all of them when it is bound,
// follows its changes, and writes each edit back; it keeps nothing of its own.
Item {
    id: root

    property string shaderId: "Effect"
    property string name: qsTr("エフェクト")
    property url icon: "../images/effect.svg"
    property bool beta: false
    property var targetList: ["background", "model", "overall"]
    property string targetType: "overall"
    property list<Item> inputs
    readonly property Item previousLayer: inputs.length > 0 ? inputs[0] : null
    property var copyRequestList: []
    property var copyList: []
    property var uiList: []
    property QtObject cpp: placeholder
    // Whether a model layer holds the values (not the placeholder of a layer being built).
    readonly property bool bound: cpp !== null && cpp !== placeholder
    // Whether the shader is applied: the model layer's own switch and its group's, and on while
    // no model layer is bound (a layer being built or taken down).
    property bool layerEnabled: true
    // A component whose shader cannot be chosen (an unknown blend mode) passes its input on.
    property bool effectValid: true
    // False while the layer's values leave the picture as it is (a colour at no opacity, no
    // saturation change, a blur of no radius): the layer then passes its input on without a
    // pass of its own, as a layer that is off.
    property bool changesPicture: true
    property Component layerEffect: null
    // Set while the layer below draws this layer's shader in its own last pass (a blur handing
    // its smaller picture straight to it): this layer then passes its input on, and a
    // full-window intermediate is saved.
    property bool drawnElsewhere: false
    // Whether the shader reads nothing but `source`, at any size, so a blur may hand it its own
    // smaller picture in place of a full-size copy.
    property bool readsOnlyItsSource: false
    // Whether the layer's shader is to be applied to the picture, and whether the layer draws it
    // in a pass of its own now (not while it is drawn elsewhere).
    readonly property bool appliesShader: root.layerEnabled && root.effectValid && root.changesPicture
                                          && root.layerEffect !== null
    readonly property bool drawsPass: processing.layer.enabled
    property bool layerSmooth: true
    property bool layerMipmap: false
    readonly property real dpiRate: Qt.platform.os === "windows" && Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property size resolution: Qt.size(width * dpiRate, height * dpiRate)
    // Parameter name -> {item, property[, fromStored(value)][, toStored(value)]}: the editor that
    // holds each stored value. Names kept in the layer without an editor go in keptParameters.
    property var parameterEditors: ({})
    property var keptParameters: []
    // Parameter name -> the effect component that edits its nested layer (cpp.layer(name)),
    // bound to it whenever the parameter arrives.
    property var nestedLayers: ({})
    // Set while values come from the model, so an editor's echo is not written back.
    property bool loadingParameters: false

    signal cppParameterChanged(string name, var value)

    function setUiWidth(w) {
        for (let i = 0; i < uiList.length; ++i) {
            if (uiList[i])
                uiList[i].width = w
        }
    }
    // Called just before the layer leaves a stack; components that own render resources release
    // them here.
    function clear() {
    }
    function storeParameter(name, value) {
        if (!loadingParameters && bound)
            cpp.setParameter(name, value)
    }

    anchors.fill: parent

    onInputsChanged: {
        for (let i = 0; i < inputs.length; ++i)
            inputs[i].parent = processing
    }
    onCppChanged: {
        layerEnabled = Qt.binding(() => !root.cpp || (root.cpp.enabled && root.cpp.subGroupEnabled))
        if (!cpp || typeof cpp.parameterNames !== "function")
            return
        const names = cpp.parameterNames()
        for (let i = 0; i < names.length; ++i)
            cppParameterChanged(names[i], cpp.getParameter(names[i]))
    }
    onCppParameterChanged: (name, value) => {
        const nested = nestedLayers[name]
        if (nested && cpp && typeof cpp.layer === "function")
            nested.cpp = cpp.layer(name)
        const editor = parameterEditors[name]
        if (!editor || !editor.item)
            return
        loadingParameters = true
        editor.item[editor.property] = editor.fromStored ? editor.fromStored(value) : value
        loadingParameters = false
    }
    Component.onCompleted: {
        for (const name in parameterEditors) {
            const editor = parameterEditors[name]
            if (!editor || !editor.item)
                continue
            const signal = editor.item[editor.property + "Changed"]
            if (signal)
                signal.connect(() => root.storeParameter(name, editor.toStored ? editor.toStored(editor.item[editor.property])
                                                                               : editor.item[editor.property]))
        }
    }

    Connections {
        target: root.cpp
        ignoreUnknownSignals: true
        function onParameterChanged(name, value) { root.cppParameterChanged(name, value) }
    }

    // What a layer without a model layer is bound to: on, drawn with the component's defaults,
    // and saving nothing.
    QtObject {
        id: placeholder
        property bool enabled: true
        property bool subGroupEnabled: true
        signal parameterChanged(string name, var value)
        signal particleAdded(string id)
        signal particleRemoved(string id)
        function resolvedUrl(url) {
            console.debug("Dummy resolvedUrl() is called by", root.shaderId)
            return url
        }
        function securedFileName(name) {
            console.debug("Dummy securedFileName() is called by", root.shaderId)
            return name
        }
        function setParameter(name, value) {
            console.debug("Dummy setParameter() is called by", root.shaderId)
        }
    }

    Item {
        id: processing
        objectName: "processing"
        anchors.fill: parent
        layer.enabled: root.appliesShader && !root.drawnElsewhere
        layer.effect: root.layerEffect
        layer.smooth: root.layerSmooth
        layer.mipmap: root.layerMipmap
    }
}
