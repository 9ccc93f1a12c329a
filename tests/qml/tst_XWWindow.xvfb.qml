import QtQuick
import QtTest
import "qrc:/qml/window"

Item {
    id: scene
    width: 100
    height: 100

    Component { id: windowComponent; XWWindow { width: 800; height: 600; title: "Scene 1" } }
    Component { id: clockComponent; XWTitleBarContents {} }

    TestCase {
        name: "XWWindow"
        when: windowShown

        function test_theFrameAddsToTheContentSize_data() {
            return [
                { tag: "native", custom: false, width: 0, height: 30, radius: 0 },
                { tag: "custom", custom: true, width: 2, height: 32, radius: 9 },
            ]
        }
        function test_theFrameAddsToTheContentSize(data) {
            const window = createTemporaryObject(windowComponent, scene, { customFrameEnabled: data.custom })
            window.show()
            tryVerify(function () { return window.visible })
            compare(window.usingNativeWindow, !data.custom)
            compare(window.frameAdditionalWidth, data.width)
            compare(window.frameAdditionalHeight, data.height)
            compare(window.windowRadius, data.radius)
            compare(findChild(window.contentItem, "titleBar").visible, data.custom)
            compare(findChild(window.contentItem, "resizeBorders").visible, data.custom)
            compare(findChild(window.contentItem, "frame").visible, data.custom)
            const contents = findChild(window.contentItem, "contents")
            compare(contents.y, data.custom ? 30 : 0)
            compare((window.flags & Qt.FramelessWindowHint) !== 0, data.custom)
        }

        function test_aMaximisedCustomWindowHasSquareCornersAndNoBorder() {
            const window = createTemporaryObject(windowComponent, scene, { customFrameEnabled: true })
            window.show()
            tryVerify(function () { return window.visible })
            window.showMaximized()
            tryVerify(function () { return window.maximized }, 3000)
            compare(window.windowRadius, 0)
            compare(window.frameWidth, 0)
            window.showNormal()
            tryVerify(function () { return !window.maximized }, 3000)
            compare(window.windowRadius, 9)
            compare(window.frameWidth, 1)
        }

        function test_aFixedSizeFreezesTheLimitsBordersAndMaximiseButton() {
            const window = createTemporaryObject(windowComponent, scene, { customFrameEnabled: true, sizeFixed: true })
            window.show()
            tryVerify(function () { return window.visible })
            compare(window.minimumWidth, window.width)
            compare(window.maximumWidth, window.width)
            compare(window.minimumHeight, window.height)
            compare(window.maximumHeight, window.height)
            verify(!findChild(window.contentItem, "resizeBorders").visible)
            verify(!findChild(window.contentItem, "windowButton").buttonEnabled)
            window.sizeFixed = false
            compare(window.minimumWidth, 720)
            compare(window.maximumWidth, 16777215)
        }

        function test_theRecordingClock() {
            const clock = createTemporaryObject(clockComponent, scene)
            clock.recording = true
            compare(clock.recordText, "●録画中 00:00")
            clock.seconds = 61
            compare(clock.recordText, "●録画中 01:01")
            clock.seconds = 100 * 60
            compare(clock.recordText, "●録画中 100:00")
            clock.finalizing = true
            compare(clock.recordText, "●停止中")
            clock.finalizing = false
            clock.recording = false
            clock.recording = true
            compare(clock.seconds, 0)
            tryCompare(clock, "seconds", 1, 2500)
        }

        function test_theNativeModeShowsItsOwnRecordingBox() {
            const window = createTemporaryObject(windowComponent, scene, { recording: true })
            window.show()
            tryVerify(function () { return window.visible })
            const box = findChild(window.contentItem, "nativeRecordIndicator")
            verify(box.visible)
            compare(box.x, 8)
            compare(box.height, 28)
        }
    }
}
