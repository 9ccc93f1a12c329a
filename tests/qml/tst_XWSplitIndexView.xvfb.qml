import QtQuick
import QtTest
import "qrc:/qml/component"

Item {
    id: scene
    width: 800
    height: 500

    Component {
        id: viewComponent
        XWSplitIndexView {
            width: 800
            height: 400
            Rectangle { property string title: "First"; width: 300; height: 300; color: "red" }
            Rectangle { property string title: "Second"; width: 300; height: 300; color: "green" }
            Rectangle { property string title: "Hidden"; width: 300; height: 300; visible: false }
            Rectangle { property string title: "Third"; width: 300; height: 100; color: "blue" }
        }
    }

    TestCase {
        name: "XWSplitIndexView"
        when: windowShown

        function test_theIndexListsTheVisibleSections() {
            const view = createTemporaryObject(viewComponent, scene)
            waitForRendering(view)
            compare(view.visibleSections.length, 3)
            compare(view.indexList.count, 3)
            compare(view.currentSection, 0)
        }

        function test_selectJumpsAndTheIndexFollows() {
            const view = createTemporaryObject(viewComponent, scene)
            waitForRendering(view)
            view.select(1)
            // Second's top (24 + 300 + 24) meets the top padding.
            compare(view.contentView.contentY, 324)
            compare(view.currentSection, 1)
            // The last section can reach the top.
            view.select(2)
            compare(view.contentView.contentY, 24 + 300 + 24 + 300 + 24 - 24)
            compare(view.currentSection, 2)
        }

        // Selected before the layout is done, the section shows once the content has a height.
        function test_aSelectionBeforeTheLayoutTakesEffectLater() {
            const view = createTemporaryObject(viewComponent, scene, { initialIndex: 1 })
            tryCompare(view.contentView, "contentY", 324)
        }

        function test_aMissingSectionIsReported() {
            const view = createTemporaryObject(viewComponent, scene)
            waitForRendering(view)
            ignoreWarning("Failed to select SplitIndexView 7")
            view.select(7)
        }

        function test_aClickOnAnEntryScrollsToItsSection() {
            const view = createTemporaryObject(viewComponent, scene)
            waitForRendering(view)
            const entry = view.indexList.itemAtIndex(1)
            mouseClick(entry)
            tryCompare(view.contentView, "contentY", 324, 1000)
        }
    }
}
