import QtQuick
import "../component"

// The main window's window: size limits that can be frozen, a recording indicator, and for a
// transparent background a frame of its own (title bar, thin rounded border and resize
// borders). The custom title bar and resize borders show wherever the custom frame is on.
Window {
    id: root

    property bool customFrameEnabled: false
    property bool constructed: false
    readonly property bool usingNativeWindow: !constructed || !customFrameEnabled
    property bool sizeFixed: false
    property size minimumSize: Qt.size(720, 480)
    property size maximumSize: Qt.size(16777215, 16777215)
    readonly property bool fullScreen: visibility === Window.FullScreen
    readonly property bool maximized: visibility === Window.Maximized
    readonly property int windowRadius: usingNativeWindow || maximized || fullScreen ? 0 : 9
    readonly property int frameWidth: usingNativeWindow || maximized || fullScreen ? 0 : 1
    property color frameColor: Qt.hsva(0, 0, 0.35, 0.5)
    property color mainTextColor: XWStyle.mainTextColor
    property color titleBarColor: XWStyle.titleBarColor
    property color errorTextColor: XWStyle.errorTextColor
    property real titleBarOpacity: 1
    property bool recording: false
    property bool finalizing: false
    default property alias contents: contentItemArea.data
    readonly property int titleBarHeight: 30
    readonly property bool titleBarShown: !usingNativeWindow && !fullScreen
    readonly property int frameAdditionalWidth: 2 * frameWidth
    readonly property int frameAdditionalHeight: 2 * frameWidth + titleBarHeight
    // This window's own copy, changed only by the Windows work-around.
    property int transparentHints: XWStyle.transparentHints

    width: 400
    height: 300
    color: "transparent"
    flags: usingNativeWindow ? (XWStyle.mainWindowFlags | XWStyle.titleBarHints)
                             : (XWStyle.mainWindowFlags | transparentHints)
    minimumWidth: sizeFixed ? width : minimumSize.width
    minimumHeight: sizeFixed ? height : minimumSize.height
    maximumWidth: sizeFixed ? width : maximumSize.width
    maximumHeight: sizeFixed ? height : maximumSize.height

    XWRect {
        id: frameArea
        objectName: "contentArea"
        anchors.fill: parent
        anchors.margins: root.frameWidth
        color: "transparent"
        radius: root.windowRadius

        Item {
            id: contentItemArea
            objectName: "contents"
            width: parent.width
            y: root.titleBarShown ? titleBar.height : 0
            height: parent.height - y
        }

        Item {
            id: titleBar
            objectName: "titleBar"
            visible: root.titleBarShown
            width: parent.width
            height: root.titleBarHeight
            opacity: root.titleBarOpacity

            XWTitleBarBackground {
                anchors.fill: parent
                radius: root.windowRadius
                color: XWFunctions.colorBlend(root.titleBarColor, root.frameColor, root.active ? 0 : 0.1)
                onPressed: {
                    if (!root.startSystemMove())
                        console.warn("Failed to start system move")
                }
            }
            XWTitleBarContentsWin {
                id: titleContents
                anchors.fill: parent
                title: root.title
                windowActive: root.active
                recording: root.recording
                finalizing: root.finalizing
                maximized: root.maximized
                titleTextColor: root.mainTextColor
                recordTextColor: root.errorTextColor
                backgroundColor: XWFunctions.colorBlend(root.titleBarColor, root.frameColor, root.active ? 0 : 0.1)
                windowButtonEnabled: !root.sizeFixed
                onMinimizeButtonClicked: root.showMinimized()
                onWindowButtonClicked: root.maximized ? root.showNormal() : root.showMaximized()
                onCloseButtonClicked: root.close()
            }
        }
    }

    // The recording indicator of the native mode, with a clock of its own.
    Rectangle {
        objectName: "nativeRecordIndicator"
        x: 8
        y: 8
        height: 28
        width: nativeRecordText.implicitWidth + 16
        radius: 4
        color: Qt.rgba(0, 0, 0, 0.5)
        visible: root.usingNativeWindow && root.recording

        XWTitleBarContents {
            id: nativeClock
            visible: false
            recording: root.recording
            finalizing: root.finalizing
        }
        Text {
            id: nativeRecordText
            anchors.centerIn: parent
            text: nativeClock.recordText
            color: root.errorTextColor
            font.pixelSize: 13
        }
    }

    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        color: "transparent"
        visible: !root.usingNativeWindow
        border.color: root.frameColor
        border.width: root.frameWidth
        radius: root.windowRadius + 1
    }

    BorderMouseArea {
        objectName: "resizeBorders"
        visible: !root.usingNativeWindow && !root.fullScreen && !root.sizeFixed
        enabled: visible
        onStartSystemResize: (edge) => root.startSystemResize(edge)
    }

    // Windows loses a window's transparency or theme when it changes between the native and
    // the frameless style unless the window is hidden and shown again around the change.
    function refreshWindowFrame() {
        if (Qt.platform.os !== "windows" || !root.constructed || root.visibility === Window.Hidden)
            return
        const visibility = root.visibility
        root.visibility = Window.Hidden
        root.visibility = Window.Minimized
        root.transparentHints &= ~Qt.FramelessWindowHint
        Qt.callLater(function () {
            root.visibility = visibility
            root.transparentHints |= Qt.FramelessWindowHint
        })
    }

    onUsingNativeWindowChanged: refreshWindowFrame()
    Component.onCompleted: {
        constructed = true
        if (usingNativeWindow)
            refreshWindowFrame()
    }
}
