import QtQuick

// A flickable moved by the wheel in smooth steps; at its ends the wheel scrolls the enclosing
// view instead.
Flickable {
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
        parent: root
        view: root
        anchors.fill: parent
        z: -1
    }
}
