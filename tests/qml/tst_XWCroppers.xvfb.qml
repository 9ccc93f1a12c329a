import QtQuick
import QtTest
import "qrc:/qml/component"

Item {
    id: scene
    width: 700
    height: 500

    Component { id: edgeComponent; XWImageEdgeCropper { width: 330; height: 330; imageSource: "qrc:/qml/images/icon_128x128.png" } }
    Component { id: zoomComponent; XWImageZoomCropper { x: 350; imageSource: "qrc:/qml/images/icon_128x128.png" } }

    TestCase {
        name: "XWCroppers"
        when: windowShown

        function drag(item, fromX, fromY, toX, toY) {
            mousePress(item, fromX, fromY)
            const steps = 10
            for (let i = 1; i <= steps; ++i)
                mouseMove(item, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps)
            mouseRelease(item, toX, toY)
        }

        function test_theCropStartsAsTheWholeImage() {
            const cropper = createTemporaryObject(edgeComponent, scene)
            tryCompare(cropper, "cropW", 1)
            compare(cropper.cropX, 0)
            compare(cropper.cropY, 0)
            compare(cropper.cropH, 1)
            // Inside the 15 margins: a 300 square.
            compare(cropper.cropLeft, 15)
            compare(cropper.cropRight, 315)
        }

        function test_theLeftEdgeStopsFiftyFromTheRightEdge() {
            const cropper = createTemporaryObject(edgeComponent, scene)
            tryCompare(cropper, "cropW", 1)
            waitForRendering(cropper)
            drag(cropper, 15, 165, 320, 165)
            compare(cropper.cropLeft, 315 - 50)
            fuzzyCompare(cropper.cropW, 50 / 300, 0.001)
            verify(cropper.cropX >= 0 && cropper.cropX + cropper.cropW <= 1)
            // And never out of the image to the left.
            drag(cropper, 265, 165, -40, 165)
            compare(cropper.cropLeft, 15)
        }

        function test_aCornerMovesBothItsEdges() {
            const cropper = createTemporaryObject(edgeComponent, scene)
            tryCompare(cropper, "cropW", 1)
            waitForRendering(cropper)
            drag(cropper, 315, 315, 215, 265)
            compare(cropper.cropRight, 215)
            compare(cropper.cropBottom, 265)
            fuzzyCompare(cropper.cropW, 200 / 300, 0.001)
            fuzzyCompare(cropper.cropH, 250 / 300, 0.001)
            // Beyond the image the corner stops at its edges.
            drag(cropper, 215, 265, 400, 400)
            compare(cropper.cropRight, 315)
            compare(cropper.cropBottom, 315)
        }

        function test_theZoomStartsAtItsDefaultAndTheImageCentred() {
            const cropper = createTemporaryObject(zoomComponent, scene)
            const core = cropper.core
            tryVerify(function () { return core.imageWidth > 0 })
            compare(cropper.slider.value, 0.113)
            fuzzyCompare(core.imageScale, 1.026, 0.001)
            // Centred: as much cut off on either side.
            fuzzyCompare(core.cropX, (1 - core.cropW) / 2, 0.001)
            fuzzyCompare(core.cropY, (1 - core.cropH) / 2, 0.001)
            cropper.slider.value = 3
            cropper.imageSource = "qrc:/qml/images/checkerboard.svg"
            compare(cropper.slider.value, 0.113)
        }

        function test_zoomingKeepsThePointUnderThePointer() {
            const cropper = createTemporaryObject(zoomComponent, scene)
            const core = cropper.core
            tryVerify(function () { return core.imageWidth > 0 })
            waitForRendering(cropper)
            // The pointer a quarter in from the crop's left, at its vertical middle.
            const px = core.width / 4, py = core.height / 2
            mouseMove(core, px, py)
            const image = core.children[1]
            const before = (px - image.x) / core.imageScale
            cropper.slider.value = 2
            const after = (px - image.x) / core.imageScale
            fuzzyCompare(after, before, 0.01)
            // The image always covers the crop.
            verify(core.cropX >= 0 && core.cropX + core.cropW <= 1.0001)
            verify(core.cropY >= 0 && core.cropY + core.cropH <= 1.0001)
            // The wheel adds 0.8 away from the user and takes it off towards the user.
            mouseWheel(core, px, py, 0, 120)
            fuzzyCompare(cropper.slider.value, 2.8, 0.001)
            mouseWheel(core, px, py, 0, -120)
            fuzzyCompare(cropper.slider.value, 2.0, 0.001)
            cropper.slider.value = 0
            verify(core.cropX >= 0 && core.cropX + core.cropW <= 1.0001)
        }
    }
}
