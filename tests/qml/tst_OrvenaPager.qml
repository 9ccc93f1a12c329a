import QtQuick
import QtTest
import "qrc:/qml/component"

// The market's pager: how many numbered buttons it shows, where their window stands after each
// choice, and which buttons are offered on the first and the last page.
Item {
    id: scene
    width: 600
    height: 100

    Component {
        id: pagerComponent
        OrvenaPager { }
    }

    TestCase {
        name: "OrvenaPager"
        when: windowShown

        function button(pager, name) { return findChild(pager, name) }
        function numbers(pager) {
            const shown = []
            for (let i = 0; i < 5; ++i) {
                const b = findChild(pager, "pageButton" + i)
                if (b)
                    shown.push(Number(b.text))
            }
            return shown
        }

        function test_numberedButtons_data() {
            return [
                { tag: "one page", pages: 1, shown: [1] },
                { tag: "three pages", pages: 3, shown: [1, 2, 3] },
                { tag: "five pages", pages: 5, shown: [1, 2, 3, 4, 5] },
                { tag: "twelve pages", pages: 12, shown: [1, 2, 3, 4, 5] },
                { tag: "no results", pages: 0, shown: [] },
            ]
        }
        function test_numberedButtons(data) {
            const pager = createTemporaryObject(pagerComponent, scene, { maximumPage: data.pages })
            compare(numbers(pager), data.shown, "never a button for a page that does not exist")
        }

        // Each step: the page chosen, then the current page and the first numbered button.
        function test_windowFollowsThePage_data() {
            return [
                { tag: "three pages", pages: 3, steps: [[3, 3, 1], [2, 2, 1], [1, 1, 1], [5, 3, 1]] },
                { tag: "twelve pages", pages: 12, steps: [
                    [5, 5, 2],   // the rightmost button: one to the right
                    [6, 6, 3],
                    [3, 3, 2],   // the leftmost button: one to the left
                    [12, 12, 8], // the last page: its five
                    [8, 8, 7],
                    [1, 1, 1],   // the first page
                    [2, 2, 1],
                ] },
            ]
        }
        function test_windowFollowsThePage(data) {
            const pager = createTemporaryObject(pagerComponent, scene, { maximumPage: data.pages })
            const chosen = signalSpy.createObject(scene, { target: pager, signalName: "pageChosen" })
            for (const [page, current, left] of data.steps) {
                pager.goTo(page)
                compare(pager.currentPage, current, "page " + page)
                compare(pager.leftPage, left, "window after page " + page)
                verify(numbers(pager).indexOf(current) >= 0, "the current page stays in view")
                verify(pager.leftPage >= 1)
                verify(pager.leftPage + pager.buttonCount - 1 <= data.pages)
            }
            verify(chosen.count > 0)
            chosen.destroy()
        }

        function test_edgeButtons() {
            const pager = createTemporaryObject(pagerComponent, scene, { maximumPage: 12 })
            verify(!button(pager, "firstPageButton").enabled)
            verify(!button(pager, "previousPageButton").enabled)
            verify(button(pager, "nextPageButton").enabled)
            verify(button(pager, "lastPageButton").enabled)
            mouseClick(button(pager, "lastPageButton"))
            compare(pager.currentPage, 12)
            compare(numbers(pager), [8, 9, 10, 11, 12])
            verify(!button(pager, "nextPageButton").enabled)
            verify(!button(pager, "lastPageButton").enabled)
            verify(button(pager, "previousPageButton").enabled)
            mouseClick(button(pager, "previousPageButton"))
            compare(pager.currentPage, 11)
            mouseClick(button(pager, "pageButton2"))
            compare(pager.currentPage, 10)
            verify(button(pager, "pageButton2").selected)
            mouseClick(button(pager, "firstPageButton"))
            compare(pager.currentPage, 1)
            compare(pager.leftPage, 1)
            // Fewer pages in a new answer pull the window back.
            pager.goTo(12)
            pager.maximumPage = 3
            compare(pager.leftPage, 1)
            compare(numbers(pager), [1, 2, 3])
        }

        Component {
            id: signalSpy
            SignalSpy { }
        }
    }
}
