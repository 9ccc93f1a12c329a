import QtQuick
import "../component"

// The AI assistant window: the chat with the AI-driven character. Closing only hides it.
Window {
    id: root

    readonly property alias ai: ai

    title: qsTr("AI アシスタント")
    flags: XWStyle.windowFlags
    color: XWStyle.backgroundColor
    width: 480
    height: 560
    minimumWidth: 420
    minimumHeight: 380

    XWWindowLogger {
        target: root
    }

    Ai {
        id: ai
        anchors.fill: parent
        window: root
    }
}
