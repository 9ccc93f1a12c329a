import QtQuick
import "../effect"

// A lens's colour fringes, growing towards the edges. The slider shows the stored value times
// 50; a stored value beyond the slider's range shows at its end and is written back from there.
EffectLayer {
    id: root

    shaderId: "AberrationCamera"
    name: qsTr("色収差(カメラ)")
    icon: "../images/aberration-camera.png"
    readonly property real aberrate: distanceSlider.value / 50
    readonly property real gradient: curvatureSlider.value
    uiList: [distanceSlider, curvatureSlider]
    parameterEditors: ({aberrate: {item: distanceSlider, property: "value", toStored: v => v / 50,
                                   fromStored: v => Math.max(-1, Math.min(1, v * 50))},
                        gradient: {item: curvatureSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property real aberrate: root.aberrate
        property real gradient: root.gradient
        fragmentShader: "qrc:Main/src/shader/aberration_camera.frag.qsb"
    }
    // A stored value the slider cannot show is replaced by the one it shows.
    onCppParameterChanged: (name, value) => {
        const shown = Math.max(-1, Math.min(1, value * 50)) / 50
        if (name === "aberrate" && Math.abs(shown - value) > 1e-6 && cpp && typeof cpp.getParameter === "function")
            cpp.setParameter("aberrate", shown)
    }

    Item {
        visible: false
        EffectSlider { id: distanceSlider; objectName: "aberrate"; name: qsTr("距離"); from: -1; to: 1; defaultValue: 0.3; isPercentage: false }
        EffectSlider { id: curvatureSlider; objectName: "gradient"; name: qsTr("曲率"); from: 0; to: 2; defaultValue: 1; isPercentage: false }
    }
}
