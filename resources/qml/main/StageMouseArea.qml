import QtQuick

// The stage's gestures, with the pointer as normalised coordinates (x -1..1 left to right, y -1..1
// bottom to top): a press selects what it hits, a left drag moves it, a middle or Shift drag moves
// every model, the wheel zooms (Shift: every model; Ctrl: rotates), a double click toggles the
// menus. While locked, moving and wheeling do nothing but a press still selects. Each gesture is
// also handed to the scripts.
MouseArea {
    id: root

    property var mainCtx: null
    property var scriptCtx: null
    property bool locked: false
    property bool mouseOnMovableObject: false
    // Picking drawables on the stage (the parameter editor's filter or the drawable editor).
    property bool drawableSelectionEnabled: false
    property var selectedDrawableIds: []
    property var hitDrawableIds: []
    property string hoveredDrawableId: ""
    // Whether the pointer position feeds tracking from here (off: the display-based timer does).
    property bool feedsMouseTracking: true

    property point startPoint
    property point lastPoint
    property bool dragging: false
    // A left drag begun with Shift moves every model (for mice without a middle button).
    property bool shiftDrag: false

    signal menuToggleRequested()

    function ndc(x, y) { return Qt.point(x / width * 2 - 1, -(y / height) * 2 + 1) }
    function script(name, args) {
        if (scriptCtx && typeof scriptCtx[name] === "function")
            scriptCtx[name].apply(scriptCtx, args)
    }

    // The click picks drawables only when the pointer stayed within 0.01 of where it was pressed.
    function pickDrawables(p, ctrl) {
        if (Math.max(Math.abs(p.x - startPoint.x), Math.abs(p.y - startPoint.y)) >= 0.01)
            return
        let selection = selectedDrawableIds.slice()
        if (selection.length > 0) {
            if (ctrl) {
                const hit = mainCtx.hitTestDrawable(p)
                if (hit !== "") {
                    const at = selection.indexOf(hit)
                    if (at >= 0)
                        selection.splice(at, 1)
                    else
                        selection.push(hit)
                }
            } else {
                selection = hoveredDrawableId !== "" ? [hoveredDrawableId] : []
            }
        } else {
            const hit = mainCtx.hitTestDrawable(p)
            if (hit !== "")
                selection = [hit]
        }
        selectedDrawableIds = selection
        hitDrawableIds = selection.length === 0 ? [] : mainCtx.hitTestDrawables(p)
    }

    acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
    hoverEnabled: true
    cursorShape: dragging ? Qt.ClosedHandCursor : mouseOnMovableObject ? Qt.OpenHandCursor : Qt.ArrowCursor

    onDoubleClicked: root.menuToggleRequested()
    onPressed: (mouse) => {
        if (!mainCtx)
            return
        const p = ndc(mouse.x, mouse.y)
        startPoint = p
        lastPoint = p
        shiftDrag = !!(mouse.modifiers & Qt.ShiftModifier)
        mainCtx.updateSelection()
        mainCtx.resetHighlightObject()
        mainCtx.detachSelectedItems()
        dragging = mainCtx.hitTest(p)
        if (!dragging)
            mainCtx.selectCurrentModel()
        script("onMousePressed", [mouse.x, mouse.y, mouse.button])
    }
    onPositionChanged: (mouse) => {
        script("onMouseMoved", [mouse.x, mouse.y])
        if (!mainCtx || locked)
            return
        const p = ndc(mouse.x, mouse.y)
        if (drawableSelectionEnabled)
            hoveredDrawableId = mainCtx.hitTestDrawable(p)
        if (mouse.buttons & Qt.MiddleButton || (mouse.buttons & Qt.LeftButton && (shiftDrag || mouse.modifiers & Qt.ShiftModifier))) {
            mainCtx.moveScene(p, lastPoint)
            lastPoint = p
        } else if (mouse.buttons & Qt.LeftButton) {
            if (dragging) {
                mainCtx.move(p, lastPoint)
                lastPoint = p
            }
        } else if (mouse.buttons === Qt.NoButton) {
            mouseOnMovableObject = mainCtx.hitTest(p)
        }
    }
    onReleased: (mouse) => {
        if (mainCtx) {
            const p = ndc(mouse.x, mouse.y)
            mainCtx.updateItemScalingCenter(p)
            if (drawableSelectionEnabled)
                pickDrawables(p, mouse.modifiers & Qt.ControlModifier)
            mainCtx.updateItemAttach(p)
        }
        dragging = false
        script("onMouseReleased", [mouse.x, mouse.y, mouse.button])
    }
    onWheel: (wheel) => {
        script("onMouseWheel", [wheel.angleDelta.x, wheel.angleDelta.y])
        if (!mainCtx || locked)
            return
        mainCtx.updateSelection()
        const dy = wheel.angleDelta.y
        // A trackpad's sideways swipe is no zoom.
        if (Math.abs(dy) <= Math.abs(wheel.angleDelta.x) || dy === 0)
            return
        const p = ndc(wheel.x, wheel.y)
        const up = dy > 0
        if (wheel.modifiers & Qt.ControlModifier)
            mainCtx.rotate(up ? 5 : -5, p)
        else if (wheel.modifiers & Qt.ShiftModifier)
            mainCtx.zoomScene(up ? 1.05 : 0.95, p)
        else
            mainCtx.zoom(up ? 1.05 : 0.95, p)
    }
    onMouseXChanged: if (mainCtx && feedsMouseTracking) mainCtx.setNormalizedMouseX(mouseX / width * 2 - 1)
    onMouseYChanged: if (mainCtx && feedsMouseTracking) mainCtx.setNormalizedMouseY(-(mouseY / height) * 2 + 1)
    onDrawableSelectionEnabledChanged: {
        if (!drawableSelectionEnabled) {
            selectedDrawableIds = []
            hitDrawableIds = []
            hoveredDrawableId = ""
        }
    }
}
