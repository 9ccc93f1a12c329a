import QtQuick
import QtMultimedia
import QtTest
import "qrc:/qml/component"

Item {
    id: scene
    width: 400
    height: 300

    Component { id: tileComponent; XWVideo { width: 160; height: 90 } }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "XWVideo"
        when: windowShown

        function test_anIdleTileMakesItsThumbnailAndLetsItsPlayerGo() {
            const tile = createTemporaryObject(tileComponent, scene, { source: testVideoUrl })
            const stopped = createTemporaryObject(spyComponent, scene, { target: tile, signalName: "stopped" })
            tryVerify(function () { return tile.thumbnailCreated }, 10000)
            tryCompare(stopped, "count", 1, 5000)
            compare(String(tile.playerSource), "")
            verify(!tile.running)
            tryVerify(function () { return findChild(tile, "thumbnail").status === Image.Ready }, 5000)
        }

        function test_playAndStop() {
            const tile = createTemporaryObject(tileComponent, scene, { source: testVideoUrl })
            tryVerify(function () { return tile.thumbnailCreated }, 10000)
            tile.play()
            tryVerify(function () { return tile.running }, 5000)
            compare(String(tile.playerSource), String(testVideoUrl))
            tile.stop()
            verify(!tile.running)
            compare(String(tile.playerSource), "")
        }

        function videoOutputs(item) {
            let count = String(item).startsWith("QQuickVideoOutput") ? 1 : 0
            for (let i = 0; i < item.children.length; ++i)
                count += videoOutputs(item.children[i])
            return count
        }

        // A window shown again makes its graphics anew, and a video output there takes hold of
        // them each time: an idle tile keeps none, so a closed list of tiles costs nothing.
        function test_onlyAPlayingTileHoldsAVideoOutput() {
            const tile = createTemporaryObject(tileComponent, scene, { source: testVideoUrl })
            tryVerify(function () { return tile.thumbnailCreated }, 10000)
            tryVerify(function () { return String(tile.playerSource) === "" }, 5000)
            compare(videoOutputs(tile), 0)
            tile.play()
            compare(videoOutputs(tile), 1)
            tryVerify(function () { return tile.running }, 5000)
            tile.stop()
            compare(videoOutputs(tile), 0)
            tile.play()
            tryVerify(function () { return tile.running }, 5000)
        }

        function test_aDeletingTileDoesNotPlay() {
            const tile = createTemporaryObject(tileComponent, scene, { source: testVideoUrl, visible: false, deleting: true })
            tile.play()
            wait(200)
            verify(!tile.running)
            compare(String(tile.playerSource), "")
        }
    }
}
