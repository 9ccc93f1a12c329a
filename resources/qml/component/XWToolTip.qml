import QtQuick
import QtQuick.Controls.Basic

// A tool tip whose tail points at its target: on showing, it looks where the target lies as
// seen from the bubble and puts the tail on that edge.
ToolTip {
    id: root

    enum ArrowDirection { None, Top, Left, Right, Bottom }

    property int borderWidth: 0
    property bool animatable: false
    property Item arrowTarget: null
    property bool autoArrow: true
    property int arrowDirection: XWToolTip.None
    // Plain text where the tip shows names from models, plug-ins or scripts.
    property int textFormat: Text.AutoText
    // The target's centre in the bubble, taken when the tool tip shows.
    property point arrowPoint: Qt.point(width / 2, height / 2)

    text: "test"
    topPadding: 3
    bottomPadding: 3
    leftPadding: 8
    rightPadding: 8
    font.pixelSize: XWStyle.fontMedium

    contentItem: Text {
        text: root.text
        textFormat: root.textFormat
        font: root.font
        color: XWStyle.mainTextColor
        wrapMode: Text.WordWrap
    }

    background: Item {
        implicitWidth: root.contentItem.implicitWidth + 16
        implicitHeight: Math.max(25, root.contentItem.implicitHeight + 6)

        Rectangle {
            id: tail
            width: 19
            height: 19
            radius: 4
            rotation: 45
            color: XWStyle.cardColor
            border.color: XWStyle.cardFrameColor
            border.width: root.borderWidth
            visible: root.arrowDirection !== XWToolTip.None
            x: {
                switch (root.arrowDirection) {
                case XWToolTip.Left: return 2 - width / 2
                case XWToolTip.Right: return parent.width - 2 - width / 2
                default: return XWFunctions.clamp(0, root.arrowPoint.x - width / 2, Math.max(0, parent.width - width))
                }
            }
            y: {
                switch (root.arrowDirection) {
                case XWToolTip.Top: return 2 - height / 2
                case XWToolTip.Bottom: return parent.height - 2 - height / 2
                default: return XWFunctions.clamp(0, root.arrowPoint.y - height / 2, Math.max(0, parent.height - height))
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: XWStyle.cardColor
            border.color: XWStyle.cardFrameColor
            border.width: root.borderWidth
        }
    }

    function targetItem() {
        return root.arrowTarget ? root.arrowTarget : root.background
    }

    function placeArrow() {
        const target = targetItem()
        if (!target || !root.background)
            return
        const centre = target.mapToItem(root.background, target.width / 2, target.height / 2)
        root.arrowPoint = Qt.point(centre.x, centre.y)
        if (!root.autoArrow)
            return
        // The bubble's top-left corner as seen from the target.
        const corner = root.background.mapToItem(target, 0, 0)
        if (corner.y > target.height)
            root.arrowDirection = XWToolTip.Top
        else if (corner.y < -root.height)
            root.arrowDirection = XWToolTip.Bottom
        else if (corner.x > target.width)
            root.arrowDirection = XWToolTip.Left
        else if (corner.x < -root.width)
            root.arrowDirection = XWToolTip.Right
        else
            root.arrowDirection = XWToolTip.None
    }

    onOpened: placeArrow()

    enter: Transition {
        enabled: root.animatable
        NumberAnimation {
            property: root.arrowDirection === XWToolTip.Left || root.arrowDirection === XWToolTip.Right ? "x" : "y"
            from: (root.arrowDirection === XWToolTip.Left ? root.x + 10
                   : root.arrowDirection === XWToolTip.Right ? root.x - 10
                   : root.arrowDirection === XWToolTip.Top ? root.y + 10 : root.y - 10)
            duration: 200
        }
    }
    exit: Transition {
        enabled: root.animatable
        NumberAnimation { property: "opacity"; to: 0; duration: 200 }
    }
}
