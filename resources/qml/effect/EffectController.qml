import QtQuick
import "../component"

// The page of one effect target: its colour-correction card and its special-effects card in a
// scrolling column.
XWFlickable {
    id: root

    property Item layerManager: null
    property string targetName
    readonly property QtObject effect: layerManager ? layerManager.cpp : null
    readonly property bool active: !!effect && effect.enabled
    readonly property alias colorCorrectionController: colorController
    readonly property alias shaderController: shaderController

    signal addRequested()

    contentWidth: width
    contentHeight: column.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 32
        width: root.width - 64
        spacing: 12

        Item { width: 1; height: 6 }
        ColorCorrectionController {
            id: colorController
            objectName: "colorCorrectionController"
            width: parent.width
            layerManager: root.layerManager
            targetName: root.targetName
        }
        ShaderController {
            id: shaderController
            objectName: "shaderController"
            width: parent.width
            layerManager: root.layerManager
            targetName: root.targetName
            onAddRequested: root.addRequested()
        }
        Item { width: 1; height: 20 }
    }
}
