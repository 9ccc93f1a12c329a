import QtQuick

// The market's pager: first, back, up to five numbered pages, forward and last. The numbered
// buttons show leftPage onwards, never more than there are pages, and the window of them
// follows the chosen page so it stays in view with a neighbour on either side where there is one.
Item {
    id: root

    property int currentPage: 1
    property int leftPage: 1
    property int maximumPage: 1
    readonly property int buttonCount: Math.max(0, Math.min(5, maximumPage))

    // The page a user chose; currentPage has changed already.
    signal pageChosen(int page)

    implicitWidth: row.implicitWidth
    implicitHeight: 40

    // The first numbered button for a page: 1 on the first page, the last five on the last,
    // one step along when an edge button was chosen, and the page brought into view otherwise.
    function leftPageFor(page, left, maximum) {
        const count = Math.max(0, Math.min(5, maximum))
        const highest = Math.max(1, maximum - 4)
        let next = left
        if (page <= 1)
            next = 1
        else if (page >= maximum)
            next = highest
        else if (page <= left)
            next = page - 1
        else if (page >= left + count - 1)
            next = page - count + 2
        return Math.max(1, Math.min(next, highest))
    }
    function goTo(page) {
        const target = Math.max(1, Math.min(page, Math.max(1, maximumPage)))
        leftPage = leftPageFor(target, leftPage, maximumPage)
        if (target === currentPage)
            return
        currentPage = target
        pageChosen(target)
    }
    // A smaller page count (a new answer) must not leave the window beyond it.
    onMaximumPageChanged: leftPage = Math.max(1, Math.min(leftPage, Math.max(1, maximumPage - 4)))

    component PagerButton: XWButton {
        property bool selected: false
        width: 40
        height: 30
        radius: 6
        textMargin: 8
        mainColor: selected ? XWStyle.themeColor : "transparent"
        borderColor: selected ? XWStyle.themeColor : XWStyle.buttonBorderColor
        borderWidth: 1
        textColor: XWStyle.mainTextColor
        hoveredMainColor: selected ? XWStyle.themeColor : XWStyle.hoveredMenuColor
        hoveredBorderColor: selected ? XWStyle.themeColor : XWStyle.buttonBorderColor
        hoveredTextColor: XWStyle.mainTextColor
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        PagerButton {
            objectName: "firstPageButton"
            text: "I<"
            enabled: root.currentPage !== 1
            onClicked: root.goTo(1)
        }
        PagerButton {
            objectName: "previousPageButton"
            text: "<"
            enabled: root.currentPage !== root.leftPage
            onClicked: root.goTo(root.currentPage - 1)
        }
        Repeater {
            id: numbers
            model: root.buttonCount
            PagerButton {
                required property int index
                readonly property int page: root.leftPage + index
                objectName: "pageButton" + index
                width: 30
                text: page
                selected: page === root.currentPage
                onClicked: root.goTo(page)
            }
        }
        PagerButton {
            objectName: "nextPageButton"
            text: ">"
            enabled: root.currentPage < root.maximumPage
            onClicked: root.goTo(root.currentPage + 1)
        }
        PagerButton {
            objectName: "lastPageButton"
            text: ">I"
            enabled: root.maximumPage >= 1 && root.currentPage !== root.maximumPage
            onClicked: root.goTo(root.maximumPage)
        }
    }
}
