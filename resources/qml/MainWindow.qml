import QtQuick
import XWContext as App
import "window"

// One scene's window: it shows the scene's picture and goes with its context.
XWWindow {
    id: root

    required property string contextId
    required property bool firstWindow
    // Read once: a window is made only after its context is in the map.
    readonly property var context: App.VizaGui.contexts ? App.VizaGui.contexts[contextId] || null : null

    signal closed()

    title: context ? context.title : "orvena VIZA"
    width: 800 + frameAdditionalWidth
    height: 900 + frameAdditionalHeight
    color: "#3a3e46"
    visible: true

    Item {
        id: sceneArea
        anchors.fill: parent
    }

    onClosing: root.closed()
    Component.onCompleted: {
        constructed = true
        if (context)
            context.showScene(sceneArea)
    }
    Component.onDestruction: if (context) context.close()
}
