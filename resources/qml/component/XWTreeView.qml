import QtQuick

// A tree view scrolled as XWFlickable is.
TreeView {
    id: root

    property alias scrollDuration: scroller.scrollDuration
    property alias xtoy: scroller.xtoy
    property alias ytox: scroller.ytox
    readonly property alias scrollingX: scroller.scrollingX
    readonly property alias scrollingY: scroller.scrollingY

    interactive: false
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    flickDeceleration: XWStyle.flickDeceleration

    XWWheelScroller {
        id: scroller
        parent: root.contentItem
        view: root
        x: root.contentX
        y: root.contentY
        width: root.width
        height: root.height
        z: -1
    }
}
