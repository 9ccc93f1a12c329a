import QtQuick
import QtTest
import "qrc:/qml/component"

Item {
    id: scene
    width: 600
    height: 300

    Component { id: snapComponent; XWSnapSlider { x: 20; y: 20; width: 210; from: 0; to: 10; value: 5 } }
    Component { id: outputComponent; XWOutputSlider { width: 240 } }
    Component { id: thresholdComponent; XWVolumeThresholdSlider { width: 49; from: 0; to: 1 } }
    Component { id: previewComponent; XWVolumePreview { width: 69 } }
    Component { id: overrideComponent; XWOverrideSlider { x: 20; y: 100; width: 200; height: 30 } }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "XWSliders"
        when: windowShown

        // The handle is 10 wide, so the track runs from 5 to 205 for 0 to 10.
        function test_theRightButtonSnapsToTheNearestValue_data() {
            return [
                { tag: "near the first", x: 5 + 20, value: 0 },
                { tag: "near the last", x: 5 + 190, value: 10 },
                { tag: "the midpoint goes to the earlier", x: 5 + 100, value: 4 },
                { tag: "beyond the end", x: 209, value: 10 },
            ]
        }
        function test_theRightButtonSnapsToTheNearestValue(data) {
            const slider = createTemporaryObject(snapComponent, scene, { snapEnabled: true, snapValues: [0, 4, 6, 10] })
            const spy = createTemporaryObject(spyComponent, scene, { target: slider, signalName: "snapped" })
            waitForRendering(slider)
            mousePress(slider, data.x, slider.height / 2, Qt.RightButton)
            verify(slider.snapDragging)
            compare(slider.value, data.value)
            compare(spy.count, 1)
            mouseRelease(slider, data.x, slider.height / 2, Qt.RightButton)
            verify(!slider.snapDragging)
        }

        function test_withoutSnappingTheRightButtonDoesNothing() {
            const slider = createTemporaryObject(snapComponent, scene, { snapValues: [0, 10] })
            waitForRendering(slider)
            mouseClick(slider, 20, slider.height / 2, Qt.RightButton)
            compare(slider.value, 5)
            compare(slider.nearestSnap(7), 10)
            compare(createTemporaryObject(snapComponent, scene).nearestSnap(7), 7)
        }

        function test_anOutputBeyondItsRangeReadsInFull_data() {
            return [
                { tag: "inside", value: 10, shown: 10, diameter: 10, text: "10.0" },
                { tag: "at max", value: 30, shown: 30, diameter: 10, text: "30.0" },
                { tag: "beyond max", value: 32, shown: 32, diameter: 5, text: "32.0" },
                { tag: "far beyond max", value: 100, shown: 34, diameter: 0, text: "100.0" },
                { tag: "below min", value: -12, shown: -12, diameter: 5, text: "-12.0" },
            ]
        }
        function test_anOutputBeyondItsRangeReadsInFull(data) {
            const slider = createTemporaryObject(outputComponent, scene, { _value: data.value })
            verify(!slider.enabled)
            compare(slider.from, -14)
            compare(slider.to, 34)
            compare(slider.value, data.shown)
            fuzzyCompare(slider.handleDiameter, data.diameter, 0.001)
            compare(findChild(slider.handle, "valueText").text, data.text)
        }

        function test_theThresholdMeterLightsItsCells() {
            // 49 wide: ten cells of 4 with 1 between.
            const slider = createTemporaryObject(thresholdComponent, scene, { value: 0.5, volume: 0.3, volumeFrom: 0, volumeTo: 1 })
            compare(slider.particles, 10)
            compare(slider.partThreshold, 5)
            compare(slider.partVolume, 3)
            compare(slider.cellColor(0), XWStyle.thresholdInColor)
            compare(slider.cellColor(4), XWStyle.thresholdInDimColor)
            slider.volume = 0.8
            compare(slider.cellColor(6), XWStyle.thresholdOverColor)
            compare(slider.cellColor(9), XWStyle.thresholdOverDimColor)
        }

        function test_thePreviewLightsFromTheBaseEitherWay_data() {
            return [
                { tag: "up", base: 0.2, value: 0.6, lit: [2, 3, 4, 5], dark: [1, 6] },
                { tag: "down", base: 0.6, value: 0.2, lit: [2, 3, 4, 5], dark: [1, 6] },
                { tag: "at the base", base: 0.5, value: 0.5, lit: [], dark: [4, 5] },
            ]
        }
        function test_thePreviewLightsFromTheBaseEitherWay(data) {
            // 69 wide: ten cells of 4 with 3 between.
            const preview = createTemporaryObject(previewComponent, scene, { base: data.base, value: data.value })
            compare(preview.particles, 10)
            for (const i of data.lit)
                verify(preview.lit(i), "cell " + i)
            for (const i of data.dark)
                verify(!preview.lit(i), "cell " + i)
        }

        function test_holdingTheOverrideKnobStreamsItsPosition() {
            const slider = createTemporaryObject(overrideComponent, scene, { value: 0.2 })
            const spy = createTemporaryObject(spyComponent, scene, { target: slider, signalName: "dragged" })
            waitForRendering(slider)
            mousePress(slider, 150, 15)
            tryVerify(function () { return spy.count >= 3 }, 1000)
            fuzzyCompare(spy.signalArguments[spy.count - 1][0], (150 - slider.leftPadding) / slider.availableWidth, 0.01)
            mouseRelease(slider, 150, 15)
            const count = spy.count
            wait(100)
            compare(spy.count, count)
            compare(slider.value, 0.2)
        }
    }
}
