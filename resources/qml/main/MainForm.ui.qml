import QtQuick
import QtQuick.Shapes
import "../component"
import "../effect"

// The main screen's layout: the stage (underlay, margins of a fixed render size, the captured
// scene composed through the three effect stacks, the outlines and the mouse area, the
// scripts' layer), the
// main menu on the left, the quick buttons at the lower right, the model strip at the bottom,
// the message banner, the screenshot countdown and the first-use hints.
Item {
    id: root

    property alias underlay: underlay
    property alias renderBars: renderBars
    property alias scaledArea: scaledArea
    property alias captureArea: captureArea
    // The window's picture: the overall stack, over the background and the model stacks.
    property alias scene: overallLayerManager
    // Set while the background stack is kept in a texture and the model stack draws nothing but
    // its correction's own pass, and no layer reads the model stack's picture: the kept
    // background's layer then draws the model's picture (read from modelSceneCopy's texture
    // provider) through that correction over the background in one pass (CorrectionComposite), and
    // the model stack is hidden. Where the overall stack too holds nothing else that draws, the
    // same pass draws its correction, and that correction draws no pass of its own.
    property bool correctionComposed: false
    property alias backgroundScene: backgroundScene
    property alias modelScene: modelScene
    property alias modelSceneCopy: modelSceneCopy
    property alias backgroundLayerManager: backgroundLayerManager
    property alias modelLayerManager: modelLayerManager
    property alias overallLayerManager: overallLayerManager
    property alias itemHighlight: itemHighlight
    property alias itemHighlightPath: itemHighlightPath
    property alias drawableHighlight: drawableHighlight
    property alias drawableHighlightPath: drawableHighlightPath
    property alias drawableHighlightShape: drawableHighlightShape
    property alias hoverHighlight: hoverHighlight
    property alias hoverHighlightPath: hoverHighlightPath
    property alias canvasMouseArea: canvasMouseArea
    property alias scriptLayer: scriptLayer
    property alias dropArea: dropArea
    property alias mainMenu: mainMenu
    property alias aiButton: aiButton
    // The AI button stands above the main menu while the scene holds an AI character.
    property bool aiButtonShown: false
    property alias modelListButton: modelListButton
    property alias cameraButton: cameraButton
    property alias backgroundButton: backgroundButton
    property alias effectButton: effectButton
    property alias collaborationButton: collaborationButton
    property alias itemListButton: itemListButton
    property alias sceneObjectListButton: sceneObjectListButton
    property alias motionListButton: motionListButton
    property alias parameterButton: parameterButton
    property alias settingsButton: settingsButton
    property alias quickButtons: quickButtons
    property alias sceneButton: sceneButton
    property alias screenshotButton: screenshotButton
    property alias saveButton: saveButton
    property alias helpButton: helpButton
    property alias lockButton: lockButton
    property alias modelStrip: modelStrip
    property alias banner: banner
    property alias screenshotTimer: screenshotTimer
    property alias tipsOverlay: tipsOverlay

    Image {
        id: underlay
        anchors.fill: parent
        source: "qrc:/qml/images/checkerboard-2x2.png"
        fillMode: Image.Tile
        smooth: false
        sourceSize: Qt.size(16, 16)
        visible: false
    }
    Rectangle {
        id: renderBars
        anchors.fill: parent
        color: XWStyle.backgroundColor
        visible: false
    }

    // The stage with its three effect stacks comes before the controls, so that whatever an
    // effect of the whole picture draws (particles falling past the edges included) stays under
    // the menu and the buttons; the controls are no part of the picture the outputs take.
    Item {
        id: scaledArea
        objectName: "scaledArea"
        width: parent.width
        height: parent.height

        Item {
            id: captureArea
            objectName: "captureArea"
            anchors.fill: parent

            // The background picture feeds the background stack; the scene renderer's picture,
            // shown in modelSceneCopy from the texture it is drawn into (the renderer's own item
            // stays where it is made and shows nothing), feeds the model stack; the overall
            // stack composes both, and its output is the picture.
            BackgroundScene {
                id: backgroundScene
                objectName: "backgroundScene"
                anchors.fill: parent
            }
            LayerManager {
                id: backgroundLayerManager
                objectName: "backgroundLayerManager"
                anchors.fill: parent
                targetType: "background"
                sourceList: [backgroundScene]
                copyMap: ({model: modelLayerManager})
                layer.effect: root.correctionComposed ? correctionComposite : null
            }
            Item {
                id: modelScene
                objectName: "modelScene"
                anchors.fill: parent
            }
            Item {
                id: modelSceneCopy
                objectName: "modelSceneCopy"
                anchors.fill: parent
            }
            LayerManager {
                id: modelLayerManager
                objectName: "modelLayerManager"
                anchors.fill: parent
                targetType: "model"
                sourceList: [modelSceneCopy]
                texture: modelSceneCopy.children.length > 0 ? modelSceneCopy.children[0] : null
                copyMap: ({background: backgroundLayerManager})
                visible: !root.correctionComposed
                correctionDrawnElsewhere: root.correctionComposed
            }
            LayerManager {
                id: overallLayerManager
                objectName: "scene"
                anchors.fill: parent
                targetType: "overall"
                sourceList: [backgroundLayerManager, modelLayerManager]
                copyMap: ({model: modelLayerManager})
                correctionDrawnElsewhere: root.correctionComposed && correctionLayer !== null
            }
            Component {
                id: correctionComposite
                CorrectionComposite {
                    objectName: "correctionComposite"
                    model: modelSceneCopy.children.length > 0 ? modelSceneCopy.children[0] : null
                    modelCorrection: modelLayerManager.correctionLayer
                    overallCorrection: overallLayerManager.correctionLayer
                }
            }
        }

        Shape {
            id: itemHighlight
            anchors.fill: parent
            visible: false
            ShapePath {
                strokeWidth: 3
                strokeColor: XWStyle.itemHighlightColor
                fillColor: "transparent"
                PathSvg { id: itemHighlightPath; path: "" }
            }
        }
        Shape {
            id: drawableHighlight
            anchors.fill: parent
            visible: false
            ShapePath {
                id: drawableHighlightShape
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: "#44ff0000"
                PathSvg { id: drawableHighlightPath; path: "" }
            }
        }
        Shape {
            id: hoverHighlight
            anchors.fill: parent
            visible: false
            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: "#4400ff00"
                PathSvg { id: hoverHighlightPath; path: "" }
            }
        }

        StageMouseArea {
            id: canvasMouseArea
            objectName: "canvas"
            anchors.fill: parent
        }
    }

    Item {
        id: scriptLayer
        objectName: "scriptLayer"
        anchors.fill: parent
    }

    TemporaryItemDropArea {
        id: dropArea
        anchors.fill: parent
    }

    Rectangle {
        id: mainMenu
        objectName: "mainMenu"
        x: 6
        width: 52
        // With the AI button above it, the menu moves down by half the button and its gap and
        // shrinks by as much again, so the two stay centred without overlapping.
        property real aiShift: root.aiButtonShown ? (aiButtonFrame.height + 8) / 2 : 0
        Behavior on aiShift { NumberAnimation { duration: 200 } }
        height: Math.min(550, parent.height - 20 - 2 * aiShift)
        y: (parent.height - height) / 2 + aiShift
        radius: 12
        // A faint panel: the stage stays visible through it.
        color: "#26000000"

        Flickable {
            id: menuList
            anchors.top: parent.top
            anchors.bottom: menuSeparator.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 6
            clip: true
            contentHeight: menuColumn.height
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: menuColumn
                x: 6
                spacing: 6
                MainToolButton { id: modelListButton; objectName: "modelListButton"; toolTipText: qsTr("モデル一覧"); imageSource: "qrc:/qml/images/camera/person.svg" }
                MainToolButton { id: cameraButton; objectName: "cameraButton"; toolTipText: qsTr("カメラ設定"); imageSource: "qrc:/qml/images/camera/webcam.svg" }
                MainToolButton { id: backgroundButton; objectName: "backgroundButton"; toolTipText: qsTr("背景設定"); imageSource: "qrc:/qml/images/main/background.svg" }
                MainToolButton { id: effectButton; objectName: "effectButton"; toolTipText: qsTr("エフェクト設定"); imageSource: "qrc:/qml/images/main/effect.svg" }
                MainToolButton { id: collaborationButton; objectName: "collaborationButton"; toolTipText: qsTr("コラボ機能"); imageSource: "qrc:/qml/images/camera/people.svg" }
                Rectangle { width: 40; height: 1; color: XWStyle.dividerColor }
                MainToolButton { id: itemListButton; objectName: "itemListButton"; toolTipText: qsTr("アイテム一覧"); imageSource: "qrc:/qml/images/box-solid.svg" }
                MainToolButton { id: sceneObjectListButton; objectName: "sceneObjectListButton"; toolTipText: qsTr("アイテム操作"); imageSource: "qrc:/qml/images/main/item_operation.svg" }
                Rectangle { width: 40; height: 1; color: XWStyle.dividerColor }
                MainToolButton { id: motionListButton; objectName: "motionListButton"; toolTipText: qsTr("表情・モーション"); imageSource: "qrc:/qml/images/camera/face.svg" }
                MainToolButton { id: parameterButton; objectName: "parameterButton"; toolTipText: qsTr("パラメータ設定"); imageSource: "qrc:/qml/images/icon/sliders.svg" }
            }
        }
        Rectangle {
            anchors.bottom: menuSeparator.top
            width: parent.width
            height: 16
            visible: menuList.contentY + menuList.height < menuList.contentHeight - 1
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "#30ffffff" }
            }
        }
        Rectangle {
            id: menuSeparator
            anchors.bottom: settingsButton.top
            anchors.bottomMargin: 6
            x: 6
            width: 40
            height: 1
            color: XWStyle.dividerColor
        }
        MainToolButton {
            id: settingsButton
            objectName: "settingsButton"
            x: 6
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            toolTipText: qsTr("設定・その他")
            imageSource: "qrc:/qml/images/more_menu.svg"
        }
        // The wheel over the menu never zooms the stage.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Rectangle {
        id: aiButtonFrame
        objectName: "aiButtonFrame"
        x: mainMenu.x
        y: mainMenu.y - height - 8
        width: 52
        height: 52
        radius: 12
        color: XWStyle.popupColor
        visible: root.aiButtonShown
        MainToolButton {
            id: aiButton
            objectName: "aiButton"
            anchors.centerIn: parent
            toolTipText: qsTr("AI アシスタント")
            imageSource: "qrc:/qml/images/main/robot.svg"
        }
    }

    Column {
        id: quickButtons
        objectName: "quickButtons"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: 40
        spacing: 14
        MainToolButton { id: sceneButton; objectName: "sceneButton"; toolTipOnLeft: true; toolTipText: qsTr("シーン設定"); imageSource: "qrc:/qml/images/main/scene.svg" }
        MainToolButton { id: screenshotButton; objectName: "screenshotButton"; toolTipOnLeft: true; toolTipText: qsTr("スクリーンショット"); imageSource: "qrc:/qml/images/main/screenshot.svg" }
        MainToolButton { id: saveButton; objectName: "saveButton"; toolTipOnLeft: true; toolTipText: qsTr("モデルの設定を保存"); imageSource: "qrc:/qml/images/main/save.svg" }
        MainToolButton { id: helpButton; objectName: "helpButton"; toolTipOnLeft: true; toolTipText: qsTr("ヘルプ"); imageSource: "qrc:/qml/images/icon/help.svg" }
        MainToolButton { id: lockButton; objectName: "lockButton"; toolTipOnLeft: true; toolTipText: qsTr("モデルを固定"); imageSource: "qrc:/qml/images/unlock-solid.svg" }
    }

    ModelStrip {
        id: modelStrip
        anchors.left: mainMenu.right
        anchors.leftMargin: 16
        anchors.right: quickButtons.left
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
    }

    UserMessageBanner {
        id: banner
        anchors.right: parent.right
        anchors.rightMargin: 16
    }

    ScreenshotTimer {
        id: screenshotTimer
        anchors.fill: parent
    }

    TipsOverlay {
        id: tipsOverlay
        anchors.fill: parent
        menuAnchor: mainMenu
        lockAnchor: quickButtons
    }
}
