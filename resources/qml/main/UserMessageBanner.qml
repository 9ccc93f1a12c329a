import QtQuick
import "../component"

// The scene window's short message at the top right: each new message slides in and stays three
// seconds after the last one; a message with a link shows a folder and opens it when clicked.
Rectangle {
    id: root

    property var mainCtx: null
    readonly property string message: mainCtx ? mainCtx.userMessage : ""
    readonly property string link: mainCtx ? mainCtx.userMessageLink : ""
    property int shownMs: 3000

    function clear() {
        if (mainCtx)
            mainCtx.userMessage = ""
    }

    objectName: "userMessageBanner"
    visible: message !== ""
    width: row.implicitWidth + 40 + 24
    height: 40
    radius: 8
    color: XWStyle.popupColor
    y: 10

    Connections {
        target: root.mainCtx
        ignoreUnknownSignals: true
        // Also told for the same text again, which starts the banner again.
        function onUserMessageChanged() {
            if (!root.mainCtx || root.mainCtx.userMessage === "")
                return
            slideIn.restart()
            hideTimer.restart()
        }
    }
    ParallelAnimation {
        id: slideIn
        NumberAnimation { target: root; property: "y"; from: -root.height; to: 10; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
    Timer {
        id: hideTimer
        objectName: "userMessageTimer"
        interval: root.shownMs
        onTriggered: root.clear()
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: root.link !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (root.link !== "") Qt.openUrlExternally(root.link)
    }
    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        XWSVGImage {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            source: root.link !== "" ? "qrc:/qml/images/main/folder.svg" : "qrc:/qml/images/icon/check.svg"
            color: root.link !== "" ? XWStyle.lightThemeColor : XWStyle.mainTextColor
        }
        // Within the window however long the message (it may quote a name from outside).
        Text {
            objectName: "userMessageText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, (root.parent ? root.parent.width - 20 : 640) - 18 - 8 - 64))
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: root.link !== "" ? XWStyle.lightThemeColor : XWStyle.mainTextColor
            font.pixelSize: XWStyle.fontMedium
        }
    }
    XWIconButton {
        objectName: "userMessageClose"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        imageWidth: 12
        imageHeight: 12
        imageSource: "qrc:/qml/images/icon/cross.svg"
        onClicked: root.clear()
    }
}
