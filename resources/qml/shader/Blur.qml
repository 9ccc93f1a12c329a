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
    // The layer directly above in the stack when its shader reads only its source (see
    // LayerManager.linkNeighbours): drawn from the blur's own picture, which at a wide radius is
    // smaller than the window, in place of a full-size copy of it.
    property Item layerAbove: null
    readonly property bool drawsAbove: root.layerEnabled && root.effectValid && root.changesPicture && layerAbove !== null
                                       && layerAbove.layerEnabled && layerAbove.effectValid && layerAbove.changesPicture
                                       && layerAbove.layerEffect !== null
    parameterEditors: ({radius: {item: radiusSlider, property: "value"}})
    keptParameters: ["deviation"]
    layerEffect: SeparableBlur {
        resolution: root.resolution
        radius: root.radius
        deviation: root.deviation
        then: root.drawsAbove ? root.layerAbove.layerEffect : null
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
