import QtQuick

// A slider whose right mouse button sets the value onto the nearest of its snap values, so that
// an editor can place a value exactly on one of its keys.
XWInputSlider {
    id: root

    property var snapValues: []
    property bool snapEnabled: false
    property bool snapDragging: false

    signal snapped()

    // The snap value nearest to the value; on equal distances the earlier one.
    function nearestSnap(value) {
        if (!snapValues || snapValues.length === 0)
            return value
        let best = snapValues[0]
        for (let i = 1; i < snapValues.length; ++i) {
            if (Math.abs(snapValues[i] - value) < Math.abs(best - value))
                best = snapValues[i]
        }
        return best
    }

    function snapTo(pointerX) {
        const rel = XWFunctions.clamp(0, (pointerX - leftPadding - handleWidth / 2) / (availableWidth - handleWidth), 1)
        value = nearestSnap(from + rel * (to - from))
        snapped()
    }

    Repeater {
        model: root.snapEnabled ? root.snapValues : []
        Rectangle {
            required property var modelData
            width: 10
            height: 10
            radius: 5
            color: "white"
            x: root.leftPadding + root.handleWidth / 2 - width / 2
               + (modelData - root.from) / (root.to - root.from) * (root.availableWidth - root.handleWidth)
            y: root.topPadding + root.availableHeight / 2 - height / 2
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        enabled: root.enabled
        onPressed: (mouse) => {
            if (!root.snapEnabled) {
                mouse.accepted = false
                return
            }
            root.snapDragging = true
            root.snapTo(mouse.x)
        }
        onPositionChanged: (mouse) => { if (root.snapDragging) root.snapTo(mouse.x) }
        onReleased: root.snapDragging = false
        onCanceled: root.snapDragging = false
    }
}
