import QtQuick
import QtTest
import "qrc:/qml/component"

Item {
    id: scene
    width: 600
    height: 600

    Component {
        id: nestedComponent
        XWFlickable {
            id: outer
            property alias inner: innerList
            width: 300
            height: 300
            contentHeight: 900
            XWListView {
                id: innerList
                y: 100
                width: 300
                height: 100
                model: 20
                delegate: Rectangle { width: 300; height: 20; color: index % 2 ? "gray" : "white" }
            }
        }
    }

    Component {
        id: panelComponent
        XWFoldablePanel {
            header: Rectangle { width: 300; height: 40; color: "transparent" }
            contents: Rectangle { width: 300; height: 200; color: "red" }
        }
    }

    Component { id: bindingComponent; XWDownloadProgressBinding {} }
    QtObject {
        id: downloader
        signal downloadProgress(int index, real received, real total)
        signal downloadFinished(int index, bool success)
    }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "XWViews"
        when: windowShown

        function test_theWheelPassesOutwardAtTheInnerEnd() {
            const outer = createTemporaryObject(nestedComponent, scene)
            waitForRendering(outer)
            const inner = outer.inner
            // Before its end the inner list takes the wheel.
            mouseWheel(inner, 50, 50, 0, -120)
            tryVerify(function () { return !inner.scrollingY })
            compare(inner.contentY, 72)
            compare(outer.contentY, 0)
            // At its end, the wheel moves the enclosing view.
            inner.contentY = inner.contentHeight - inner.height
            mouseWheel(inner, 50, 50, 0, -120)
            tryCompare(outer, "contentY", 72)
            compare(inner.contentY, inner.contentHeight - inner.height)
            // And back up, the inner list takes it again.
            tryVerify(function () { return !outer.scrollingY })
            mouseWheel(inner, 50, 50, 0, 120)
            tryVerify(function () { return !inner.scrollingY })
            compare(inner.contentY, inner.contentHeight - inner.height - 72)
            compare(outer.contentY, 72)
        }

        function test_theWheelIsKeptWhileTheInnerAnimationRuns() {
            const outer = createTemporaryObject(nestedComponent, scene)
            waitForRendering(outer)
            const inner = outer.inner
            mouseWheel(inner, 50, 50, 0, -120)
            verify(inner.scrollingY)
            mouseWheel(inner, 50, 50, 0, -120)
            compare(outer.contentY, 0)
        }

        function test_aFoldedPanelShowsItsHeaderOnly() {
            const panel = createTemporaryObject(panelComponent, scene, { folded: true })
            compare(panel.contentsAreaHeight, 0)
            compare(panel.height, 40)
            verify(!panel.separator.visible)
        }

        function test_unfoldingAnimatesButTheFirstStateDoesNot() {
            const panel = createTemporaryObject(panelComponent, scene)
            // The initial, unfolded state shows at once.
            compare(panel.contentsAreaHeight, 200)
            mouseClick(panel, 10, 10)
            verify(panel.folded)
            verify(panel.contentsAreaHeight > 0)
            tryCompare(panel, "contentsAreaHeight", 0, 1000)
            mouseClick(panel, 10, 10)
            tryCompare(panel, "contentsAreaHeight", 200, 1000)
            verify(panel.separator.visible)
        }

        function test_aProgressBindingFollowsItsOwnDownloadOnly() {
            const binding = createTemporaryObject(bindingComponent, scene, { downloader: downloader, itemIndex: 2 })
            const spy = createTemporaryObject(spyComponent, scene, { target: binding, signalName: "finished" })
            downloader.downloadProgress(2, 50, 100)
            compare(binding.progress, 0)
            binding.markPending()
            verify(binding.active)
            downloader.downloadProgress(3, 50, 100)
            compare(binding.progress, 0)
            downloader.downloadProgress(2, 25, 0)
            compare(binding.progress, 0)
            downloader.downloadProgress(2, 25, 100)
            compare(binding.progress, 0.25)
            downloader.downloadFinished(3, true)
            compare(spy.count, 0)
            downloader.downloadFinished(2, true)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], true)
            verify(!binding.active)
            compare(binding.progress, 0)
        }
    }
}
