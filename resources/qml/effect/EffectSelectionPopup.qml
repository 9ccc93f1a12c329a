import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The popup that adds an effect to a target's shader list. A click previews the effect on top
// of the target's stack, drawn with its defaults; a double click or "追加" adds it to the model.
// However the popup closes, the preview ends: the preview layer itself is taken out of the stack
// (not whatever lies on top), and the shader list's switch goes back to what it was.
XWPopup {
    id: root

    property Item layerManager: null
    property Item shaderController: null
    property string group: "All"
    property string currentId: ""
    property bool previewing: false
    property bool wasEnabled: false
    readonly property QtObject shaderEffect: layerManager ? layerManager.shaderEffect : null
    readonly property string targetType: layerManager ? layerManager.targetType : "overall"
    readonly property string keyword: searchField.visible ? searchField.text.trim().toUpperCase() : ""
    readonly property var groups: [
        {name: "New", ids: ["MirrorBall", "Comic", "PixelArt"]},
        {name: "All", ids: ["Aberration", "AberrationCamera", "AfterImage", "AmbientLight", "AreaScaling", "Backlight",
                            "Binary", "Bloom", "Blur", "Brightness", "CameraMap", "CameraShake", "ColorGrading",
                            "Colorize", "Comet", "Comic", "Confetti", "CRT", "Diffusion", "Dither", "Dust",
                            "EditableParticle", "Fisheye", "Flare", "Gaming", "Glitch", "Glow", "Gradation", "Grain",
                            "Halftone", "LensBlur", "LensFlare", "LightFilter", "LightLeaks", "MirrorBall", "Mosaic",
                            "Negation", "Outline", "PixelArt", "Posterize", "RadialBlur", "Rain", "RainWindow",
                            "Saturation", "Shadow", "Sharpen", "Smoke", "Snow", "SwapColor", "TextureSynthesis",
                            "TintTritone", "Vignette", "Woble"]},
        {name: "Particle", ids: ["Comet", "Confetti", "Dust", "RainWindow", "Snow", "EditableParticle"]},
        {name: "Color", ids: ["Brightness", "Colorize", "Saturation"]}
    ]
    readonly property string betaTip: qsTr("β の付くエフェクトは開発中のものです。") + "<br>"
                                      + qsTr("現在設定したプリセットは、<br>将来的に使えなくなる可能性があります。")

    // Opens for the target's manager and card, remembering the shader list's switch.
    function openFor(manager, controller) {
        layerManager = manager
        shaderController = controller
        wasEnabled = !!manager && !!manager.shaderEffect && manager.shaderEffect.enabled
        currentId = ""
        previewing = false
        open()
    }
    function offered(id) {
        return LayerFactory.layerTargetList(id).indexOf(targetType) >= 0
    }
    function groupShown(g) {
        return g.ids.some((id) => offered(id))
    }
    function displayName(id) {
        return XWDictionary.effectName[id] || LayerFactory.layerName(id) || id
    }
    function matches(id) {
        return keyword === "" || id.toUpperCase().indexOf(keyword) >= 0
            || LayerFactory.layerName(id).toUpperCase().indexOf(keyword) >= 0
    }
    function visibleIds() {
        const g = groups.find((entry) => entry.name === group)
        return g ? g.ids.filter((id) => offered(id) && matches(id)) : []
    }
    function endPreview() {
        const manager = layerManager
        if (!previewing || !manager)
            return
        previewing = false
        const layer = manager.previewLayer
        manager.previewLayer = null
        if (shaderEffect && shaderEffect.enabled !== wasEnabled) {
            if (shaderController)
                shaderController.keepFoldOnce = true
            shaderEffect.enabled = wasEnabled
        }
        const index = layer ? manager.layerList.indexOf(layer) : -1
        if (index > 0)
            manager.removeLayer(index)
    }
    function preview(id) {
        endPreview()
        currentId = id
        if (!layerManager || !shaderEffect)
            return
        shaderEffect.enabled = true
        const layer = layerManager.addLayer(id, shaderEffect.enabled)
        previewing = true
        if (!layer)
            return
        layer.targetType = targetType
        layerManager.previewLayer = layer
    }
    function add(id) {
        const controller = shaderController
        const effect = shaderEffect
        endPreview()
        close()
        if (!effect || !controller || id === "" || controller.cards.length >= controller.maximumCount)
            return
        effect.enabled = true
        effect.addShader(controller.cards.length, id)
    }

    x: 48
    y: 48
    width: parent ? parent.width - 96 : 400
    height: parent ? parent.height - 96 : 400
    dim: true
    radius: 8
    closePolicy: Popup.CloseOnEscape

    onClosed: {
        endPreview()
        currentId = ""
        searchButton.checked = false
    }

    Item {
        anchors.fill: parent

        Row {
            id: tabs
            objectName: "groupTabs"
            x: 16
            y: 12
            spacing: 20
            Repeater {
                model: root.groups
                Item {
                    required property var modelData
                    objectName: "group" + modelData.name
                    visible: root.groupShown(modelData)
                    width: tabText.implicitWidth
                    height: 28
                    Text {
                        id: tabText
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.name
                        font.pixelSize: XWStyle.fontMedium
                        font.bold: root.group === modelData.name
                        color: root.group === modelData.name ? XWStyle.mainTextColor : XWStyle.noteTextColor
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        visible: root.group === modelData.name
                        color: XWStyle.themeColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.group = modelData.name
                    }
                }
            }
        }
        XWSearchButton {
            id: searchButton
            objectName: "searchButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: tabs.verticalCenter
            onCheckedChanged: if (!checked) searchField.text = ""
        }
        XWSearchTextField {
            id: searchField
            objectName: "searchField"
            anchors.top: tabs.bottom
            anchors.topMargin: 8
            x: 16
            width: parent.width - 32
            visible: searchButton.checked
        }

        GridView {
            id: grid
            objectName: "effectGrid"
            anchors.top: searchField.visible ? searchField.bottom : tabs.bottom
            anchors.topMargin: 12
            anchors.bottom: footer.top
            anchors.bottomMargin: 8
            x: 16
            width: parent.width - 32
            clip: true
            readonly property int columns: Math.max(1, Math.floor(width / (300 + 16)))
            cellWidth: Math.floor(width / columns)
            cellHeight: 36 + 8
            model: root.visibleIds()
            boundsBehavior: Flickable.StopAtBounds
            delegate: Rectangle {
                id: button
                required property string modelData
                readonly property bool beta: LayerFactory.layerIsBeta(modelData)
                objectName: "effect_" + modelData
                width: grid.cellWidth - 8
                height: 36
                radius: 6
                color: XWStyle.cardColor
                border.width: root.currentId === modelData ? 2 : buttonArea.containsMouse ? 1 : 0
                border.color: XWStyle.themeColor
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 10
                    spacing: 8
                    XWSVGImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        source: Qt.resolvedUrl("../shader/" + LayerFactory.layerIcon(button.modelData))
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, button.width - 80)
                        elide: Text.ElideRight
                        text: root.displayName(button.modelData) + (button.beta ? " (β)" : "")
                        font.pixelSize: XWStyle.fontMedium
                        color: XWStyle.mainTextColor
                    }
                }
                MouseArea {
                    id: buttonArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.preview(button.modelData)
                    onDoubleClicked: root.add(button.modelData)
                }
                XWInfoButton {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: button.beta
                    text: root.betaTip
                }
            }
        }

        Row {
            id: footer
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            XWButton {
                objectName: "cancelButton"
                text: qsTr("キャンセル")
                height: 36
                onClicked: root.close()
            }
            XWButton {
                objectName: "addButton"
                text: qsTr("追加")
                height: 36
                enabled: root.currentId !== ""
                mainColor: XWStyle.themeColor
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.medThemeColor
                hoveredBorderColor: XWStyle.medThemeColor
                hoveredTextColor: XWStyle.mainTextColor
                onClicked: root.add(root.currentId)
            }
        }
    }
}
