import QtQuick
import QtQuick.Controls.Basic

// A sidebar that indexes a column of sections by their titles, beside the sections. The index
// follows the scrolling, and a click scrolls its section to the top.
SplitView {
    id: root

    default property alias sections: column.data
    readonly property alias contentColumn: column
    readonly property alias indexList: indexList
    readonly property alias contentView: contentView
    property int initialIndex: 0
    property Item pendingItem: null
    property bool hookArmed: true
    property bool highlightAnimated: false

    readonly property QtObject sidebar: QtObject {
        property real preferredWidth: 236
        property real minimumWidth: 0
        property real maximumWidth: Number.POSITIVE_INFINITY
        property real topPadding: 24
        property real leftPadding: 32
        property real rightPadding: 24
        property real bottomPadding: 24
        property real spacing: 2
        property real highlightRadius: 6
    }
    readonly property QtObject contents: QtObject {
        property real minimumWidth: 0
        property real maximumWidth: Number.POSITIVE_INFINITY
        property real topPadding: 24
        property real leftPadding: 24
        property real rightPadding: 32
        property real bottomPadding: 24
        property real spacing: 24
    }

    // The visible sections, in order.
    readonly property var visibleSections: {
        const list = []
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].visible)
                list.push(column.children[i])
        }
        return list
    }

    // The number of sections after the first whose top lies at or above the line one top
    // padding below the visible top.
    readonly property int currentSection: {
        let count = 0
        const line = contentView.contentY + root.contents.topPadding
        for (let i = 1; i < visibleSections.length; ++i) {
            if (column.y + visibleSections[i].y <= line + 0.5)
                ++count
        }
        return count
    }

    function sectionTop(item) {
        return XWFunctions.clamp(0, column.y + item.y - root.contents.topPadding, Math.max(0, contentView.contentHeight - contentView.height))
    }

    function scrollToSection(item, animated) {
        if (animated) {
            scrollAnimation.to = sectionTop(item)
            scrollAnimation.restart()
        } else {
            contentView.contentY = sectionTop(item)
        }
    }

    function select(i) {
        initialIndex = i
        if (indexList.count === 0)
            return
        if (i < 0 || i >= visibleSections.length) {
            console.warn("Failed to select SplitIndexView", i)
            return
        }
        scrollToSection(visibleSections[i], false)
    }

    function scrollToItem(item) {
        if (column.height > 0) {
            scrollToSection(item, true)
        } else {
            pendingItem = item
            hookArmed = true
        }
    }

    // Until the content has been laid out and indexed, a selection waits; then it is shown
    // without animation.
    function runLayoutHook() {
        if (!hookArmed || column.height <= 0 || indexList.count === 0)
            return
        hookArmed = false
        if (pendingItem) {
            scrollToSection(pendingItem, false)
            pendingItem = null
        } else {
            select(initialIndex)
        }
    }

    handle: Item {
        implicitWidth: 8
        Rectangle {
            anchors.centerIn: parent
            width: 2
            height: parent.height
            color: XWStyle.splitHandleColor
        }
    }

    Item {
        SplitView.preferredWidth: root.sidebar.preferredWidth
        SplitView.minimumWidth: root.sidebar.minimumWidth
        SplitView.maximumWidth: root.sidebar.maximumWidth

        XWListView {
            id: indexList
            objectName: "indexList"
            anchors.fill: parent
            topMargin: root.sidebar.topPadding
            bottomMargin: root.sidebar.bottomPadding
            leftMargin: root.sidebar.leftPadding
            rightMargin: root.sidebar.rightPadding
            spacing: root.sidebar.spacing
            model: root.visibleSections.length
            currentIndex: root.currentSection
            highlightMoveDuration: root.highlightAnimated ? -1 : 0
            highlightMoveVelocity: root.highlightAnimated ? 400 : -1
            highlight: Rectangle { radius: root.sidebar.highlightRadius; color: XWStyle.sidebarHighlightColor }
            ScrollBar.vertical: XWScrollBar { active: indexList.scrollingY }
            delegate: Item {
                required property int index
                width: indexList.width - root.sidebar.leftPadding - root.sidebar.rightPadding
                height: 36
                XWText {
                    anchors.fill: parent
                    anchors.margins: 8
                    verticalAlignment: Text.AlignVCenter
                    text: root.visibleSections[index] ? (root.visibleSections[index].title ?? "") : ""
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        root.forceActiveFocus()
                        root.scrollToSection(root.visibleSections[index], true)
                    }
                }
            }
            onCountChanged: {
                highlightTimer.restart()
                root.runLayoutHook()
            }
        }
        Timer {
            id: highlightTimer
            interval: 10
            onTriggered: root.highlightAnimated = indexList.count > 0
        }
    }

    XWFlickable {
        id: contentView
        objectName: "contentView"
        SplitView.fillWidth: true
        SplitView.minimumWidth: root.contents.minimumWidth
        SplitView.maximumWidth: root.contents.maximumWidth
        contentWidth: width
        contentHeight: column.y + column.height + bottomSpace
        readonly property real bottomSpace: Math.max(root.contents.bottomPadding,
            height - root.contents.topPadding - (root.visibleSections.length > 0 ? root.visibleSections[root.visibleSections.length - 1].height : 0))
        ScrollBar.vertical: XWScrollBar { active: contentView.scrollingY }

        NumberAnimation {
            id: scrollAnimation
            target: contentView
            property: "contentY"
            duration: 250
            easing.type: Easing.InOutCubic
        }

        Column {
            id: column
            x: root.contents.leftPadding
            y: root.contents.topPadding
            width: contentView.width - root.contents.leftPadding - root.contents.rightPadding
            spacing: root.contents.spacing
            onHeightChanged: root.runLayoutHook()
        }
    }
}
