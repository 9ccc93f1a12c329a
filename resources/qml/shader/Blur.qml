import QtQuick
import "../effect"

// The Gaussian blur of the picture, in a horizontal and a vertical pass. The deviation follows
// the radius (half of it, at least 1) and is stored beside it. The glow effects embed one of
// these as the editor of their nested blur layer.
EffectLayer {
    id: root

    shaderId: "Blur"
    name: qsTr("ブラー")
    icon: "../images/blur.png"
    readonly property int radius: Math.trunc(radiusSlider.value)
    readonly property real deviation: Math.max(radiusSlider.value / 2, 1)
    readonly property alias radiusSlider: radiusSlider
    // The radius editor's range, default and label, which an effect embedding this blur sets.
    property real radiusFrom: 0
    property real radiusTo: 64
    property real radiusDefault: 16
    property string radiusLabel: qsTr("ぼかす範囲")
    uiList: [radiusSlider]
    changesPicture: root.radius > 0
    parameterEditors: ({radius: {item: radiusSlider, property: "value"}})
    keptParameters: ["deviation"]
    layerEffect: SeparableBlur {
        resolution: root.resolution
        radius: root.radius
        deviation: root.deviation
    }

    Item {
        visible: false
        EffectSlider {
            id: radiusSlider
            objectName: "radius"
            name: root.radiusLabel
            from: root.radiusFrom
            to: root.radiusTo
            defaultValue: root.radiusDefault
            isPercentage: false
            onValueChanged: root.storeParameter("deviation", Math.max(value / 2, 1))
        }
    }
}
