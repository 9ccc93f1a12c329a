import QtQuick

// A layer effect that blends a reference picture onto the layer's input (or the input onto the
// reference, with reverse) by one of the nine blend modes.
ShaderEffect {
    property var reference
    property real blendOpacity: 1.0
    property int reverse: 0
}
