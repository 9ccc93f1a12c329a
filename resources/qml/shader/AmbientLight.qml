import QtQuick
import QtMultimedia
import "../effect"
import "../component"
import XWContext as App

// Tints the picture with the mean colour of a captured screen or window: the capture reaches a
// hidden video output, whose picture is averaged into one colour and blended onto the input,
// optionally faded along a direction. Without a capture the light is black. The component holds
// its capture from the choice of a source until another is chosen, the kind changes or it goes.
EffectLayer {
    id: root

    shaderId: "AmbientLight"
    name: qsTr("環境光")
    icon: "../images/eye-dropper-solid.svg"
    // The capture manager; the program's own unless a test gives one.
    property QtObject media: programMedia()
    readonly property QtObject sink: videoOutput.videoSink
    property string screenId: ""
    property string windowId: ""
    // The application's screens as {id, name}, and the capturable windows' ids.
    property var screens: []
    property var windows: []
    readonly property bool windowKind: windowRadio.checked
    uiList: [captureEditor, blendOpacitySlider, blendBox, gradationSwitch, beginSlider, endSlider, angleSlider]
    effectValid: blendBox.currentIndex >= 0
    // The source's kind and id have editors of their own below, which start and stop captures.
    keptParameters: ["captureType", "captureTarget"]
    parameterEditors: ({blendOpacity: {item: blendOpacitySlider, property: "value"},
                        blendMode: {item: blendBox, property: "mode"},
                        gradationEnabled: {item: gradationSwitch, property: "checked"},
                        gradationBegin: {item: beginSlider, property: "value"},
                        gradationEnd: {item: endSlider, property: "value"},
                        gradationAngle: {item: angleSlider, property: "value", toStored: v => Math.trunc(v)}})
    inputs: [videoOutput, lightSource, gradationPicture]
    layerEffect: BlendEffect {
        reference: gradationSwitch.checked ? gradationPicture : lightSource
        blendOpacity: blendOpacitySlider.value
        reverse: 0
        fragmentShader: blendBox.fragmentShader
    }

    function programMedia() {
        try {
            return App.VizaGui && App.VizaGui.media ? App.VizaGui.media : null
        } catch (e) {
            return null
        }
    }
    function screenIdOf(screen) {
        const id = (screen.manufacturer || "") + (screen.serialNumber || "")
        return id !== "" ? id : screen.name
    }
    function screenIds() { return screens.map(s => s.id) }
    function reloadScreens() {
        const list = []
        const all = Qt.application.screens
        for (let i = 0; i < all.length; ++i)
            list.push({id: screenIdOf(all[i]), name: all[i].name})
        screens = list
        screenBox.currentIndex = screenIds().indexOf(screenId)
    }
    function reloadWindows() {
        windows = media ? media.capturableWindows() : []
        windowBox.currentIndex = windows.indexOf(windowId)
    }
    function startScreen() {
        if (media && screenIds().indexOf(screenId) >= 0)
            media.startScreenCapture(sink, screenId)
    }
    function startWindow() {
        if (media && windows.indexOf(windowId) >= 0)
            media.startWindowCapture(sink, windowId)
    }
    function chooseScreen(index) {
        if (index < 0 || index >= screens.length)
            return
        screenId = screens[index].id
        console.log("ScreenCapture screenUniqueId: " + screenId)
        screenBox.popup.close()
        reloadScreens()
        storeParameter("captureTarget", screenId)
        startScreen()
    }
    function chooseWindow(index) {
        if (index < 0 || index >= windows.length)
            return
        windowId = windows[index]
        console.log("WindowCapture windowDescription: " + windowId)
        windowBox.popup.close()
        reloadWindows()
        storeParameter("captureTarget", windowId)
        startWindow()
    }
    // The radio buttons: the other kind's capture stops before this kind's starts.
    function selectKind(window) {
        if (window) {
            if (media)
                media.stopScreenCapture(sink)
            startWindow()
        } else {
            if (media)
                media.stopWindowCapture(sink)
            startScreen()
        }
        storeParameter("captureType", window ? "Window" : "Screen")
    }
    function loadTarget(target) {
        reloadScreens()
        reloadWindows()
        const screen = screens.find(s => s.id === target || s.name === target)
        if (screen)
            screenId = screen.id
        if (windows.indexOf(target) >= 0)
            windowId = target
        screenBox.currentIndex = screenIds().indexOf(screenId)
        windowBox.currentIndex = windows.indexOf(windowId)
        if (windowKind)
            startWindow()
        else
            startScreen()
    }

    onCppParameterChanged: (name, value) => {
        if (name === "captureType") {
            if (value === "Window" && !windowRadio.checked) {
                windowRadio.checked = true
                startWindow()
            } else if (value === "Screen" && !screenRadio.checked) {
                screenRadio.checked = true
                startScreen()
            }
        } else if (name === "captureTarget" && value !== "") {
            loadTarget(String(value))
        }
    }
    onMediaChanged: reloadWindows()
    Component.onCompleted: {
        reloadScreens()
        reloadWindows()
    }
    Component.onDestruction: {
        if (media && sink)
            media.stopCapture(sink)
    }

    // The capture's pictures; shown only through the averaging below.
    VideoOutput {
        id: videoOutput
        width: 100
        height: lightSource.height
        opacity: 0
        fillMode: VideoOutput.Stretch
    }
    AverageColor {
        id: lightSource
        objectName: "lightSource"
        sourceItem: videoOutput
        // The frame's size from the video output: the sink's own size property is read under the
        // lock it holds while announcing a new frame.
        readonly property rect frame: videoOutput.sourceRect
        height: frame.width > 0 && frame.height > 0 ? Math.max(1, Math.round(100 * frame.height / frame.width)) : 100
    }
    ShaderEffect {
        id: gradationPicture
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true
        property var source: lightSource
        property real begin: beginSlider.value
        property real end: endSlider.value
        property real angle: Math.trunc(angleSlider.value)
        fragmentShader: "qrc:Main/src/shader/gradation.frag.qsb"
    }

    Item {
        visible: false
        Column {
            id: captureEditor
            objectName: "captureEditor"
            spacing: 8
            XWText { text: qsTr("参照する画面を選択"); color: XWStyle.mainTextColor; font.pixelSize: XWStyle.fontMedium }
            XWRadioButton {
                id: screenRadio
                objectName: "screenRadio"
                text: qsTr("ディスプレイ")
                checked: true
                onToggled: if (checked) root.selectKind(false)
            }
            Row {
                spacing: 8
                XWComboBox {
                    id: screenBox
                    objectName: "screenBox"
                    width: Math.max(100, captureEditor.width - 40)
                    enabled: screenRadio.checked
                    model: root.screens.map(s => s.name)
                    onActivated: index => root.chooseScreen(index)
                }
                XWIconButton {
                    objectName: "screenReload"
                    width: 30; height: 30
                    imageSource: "../images/rotate-left-solid.svg"
                    imageWidth: 16; imageHeight: 16
                    enabled: screenRadio.checked
                    transform: Scale { origin.x: 15; xScale: -1 }
                    onClicked: root.reloadScreens()
                }
            }
            XWRadioButton {
                id: windowRadio
                objectName: "windowRadio"
                text: qsTr("ウィンドウ")
                onToggled: if (checked) root.selectKind(true)
            }
            Row {
                spacing: 8
                XWComboBox {
                    id: windowBox
                    objectName: "windowBox"
                    width: Math.max(100, captureEditor.width - 40)
                    enabled: windowRadio.checked
                    model: root.windows
                    onActivated: index => root.chooseWindow(index)
                }
                XWIconButton {
                    objectName: "windowReload"
                    width: 30; height: 30
                    imageSource: "../images/rotate-left-solid.svg"
                    imageWidth: 16; imageHeight: 16
                    enabled: windowRadio.checked
                    transform: Scale { origin.x: 15; xScale: -1 }
                    onClicked: root.reloadWindows()
                }
            }
        }
        EffectSlider { id: blendOpacitySlider; objectName: "blendOpacity"; name: qsTr("ブレンド率"); from: 0; to: 1; defaultValue: 0.5 }
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; mode: "Mix" }
        XWSwitch { id: gradationSwitch; objectName: "gradationEnabled"; text: qsTr("グラデーションを有効にする") }
        EffectSlider { id: beginSlider; objectName: "gradationBegin"; name: qsTr("グラデーション開始位置"); from: 0; to: 1; defaultValue: 0; visible: gradationSwitch.checked }
        EffectSlider { id: endSlider; objectName: "gradationEnd"; name: qsTr("グラデーション終了位置"); from: 0; to: 1; defaultValue: 1; visible: gradationSwitch.checked }
        EffectSlider { id: angleSlider; objectName: "gradationAngle"; name: qsTr("角度"); from: -180; to: 180; defaultValue: 0; isInteger: true; isPercentage: false; visible: gradationSwitch.checked }
    }
}
