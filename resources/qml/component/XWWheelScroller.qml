import QtQuick

// The wheel scrolling that XWFlickable, XWListView and XWTreeView share: smooth steps towards a
// target, and at either end the wheel goes on to the enclosing view.
MouseArea {
    id: root

    property Flickable view: null
    property int scrollDuration: 120
    property bool xtoy: false
    property bool ytox: false
    readonly property bool scrollingX: animationX.running
    readonly property bool scrollingY: animationY.running
    property bool smoothX: false
    property bool smoothY: false
    property real targetX: 0
    property real targetY: 0
    property bool pendingX: false
    property bool pendingY: false

    readonly property real minX: view ? view.originX - view.leftMargin : 0
    readonly property real maxX: view ? Math.max(minX, view.originX + view.rightMargin + view.contentWidth - view.width) : 0
    readonly property real minY: view ? view.originY - view.topMargin : 0
    readonly property real maxY: view ? Math.max(minY, view.originY + view.bottomMargin + view.contentHeight - view.height) : 0

    acceptedButtons: Qt.LeftButton
    propagateComposedEvents: true

    NumberAnimation {
        id: animationX
        target: root.view
        property: "contentX"
        duration: root.scrollDuration
        easing.type: Easing.OutQuad
        onFinished: if (root.pendingX) root.landX()
    }
    NumberAnimation {
        id: animationY
        target: root.view
        property: "contentY"
        duration: root.scrollDuration
        easing.type: Easing.OutQuad
        onFinished: if (root.pendingY) root.landY()
    }

    function landX() {
        pendingX = false
        animationX.from = view.contentX
        animationX.to = targetX
        animationX.restart()
    }
    function landY() {
        pendingY = false
        animationY.from = view.contentY
        animationY.to = targetY
        animationY.restart()
    }

    // One axis of a wheel step; answers whether the step is the view's.
    function step(delta, horizontal) {
        const running = horizontal ? animationX.running : animationY.running
        const position = horizontal ? view.contentX : view.contentY
        const low = horizontal ? minX : minY
        const high = horizontal ? maxX : maxY
        if (!running) {
            if (horizontal) targetX = position; else targetY = position
        }
        const old = horizontal ? targetX : targetY
        const target = XWFunctions.clamp(low, old - 0.6 * delta, high)
        if (horizontal) { smoothX = true; targetX = target } else { smoothY = true; targetY = target }
        if (!running) {
            if (horizontal) landX(); else landY()
        } else if (target !== old) {
            if (horizontal) pendingX = true; else pendingY = true
        }
        const canMove = delta > 0 ? position > low : position < high
        return running || canMove
    }

    onWheel: (wheel) => {
        if (!view) {
            wheel.accepted = false
            return
        }
        let dx = wheel.angleDelta.x
        let dy = wheel.angleDelta.y
        if (root.xtoy) { dy = dy !== 0 ? dy : dx; dx = 0 }
        if (root.ytox) { dx = dx !== 0 ? dx : dy; dy = 0 }
        if (view.dragging) {
            wheel.accepted = true
            return
        }
        let accepted = false
        if (dx !== 0)
            accepted = step(dx, true) || accepted
        if (dy !== 0)
            accepted = step(dy, false) || accepted
        wheel.accepted = accepted
    }

    // Dragging moves the view directly.
    property point dragStart
    property point contentStart
    onPressed: (mouse) => {
        if (!view)
            return
        smoothX = false
        smoothY = false
        animationX.stop()
        animationY.stop()
        dragStart = Qt.point(mouse.x, mouse.y)
        contentStart = Qt.point(view.contentX, view.contentY)
        view.forceActiveFocus()
    }
    onPositionChanged: (mouse) => {
        if (!pressed || !view)
            return
        view.contentX = XWFunctions.clamp(minX, contentStart.x - (mouse.x - dragStart.x), maxX)
        view.contentY = XWFunctions.clamp(minY, contentStart.y - (mouse.y - dragStart.y), maxY)
    }
}
