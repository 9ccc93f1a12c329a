import QtQuick
import QtMultimedia
import QtTest
import "qrc:/qml/component"

Item {
    id: scene
    width: 800
    height: 600

    Component { id: playerComponent; XWVideoPlayer { x: 40; y: 40 } }

    TestCase {
        name: "XWVideoPlayer"
        when: windowShown

        function openPlayer() {
            const player = createTemporaryObject(playerComponent, scene, { source: testVideoUrl })
            player.open()
            tryCompare(player, "playbackState", MediaPlayer.PlayingState, 5000)
            return player
        }

        function test_opensPlayingAndStopsOnClosing() {
            const player = openPlayer()
            compare(player.width, 720)
            compare(player.height, 512)
            const area = findChild(player.contentItem, "videoArea")
            compare(area.x, 32)
            compare(area.y, 32 + 18)
            compare(area.width, 720 - 64)
            compare(area.height, 512 - 32 - 36)
            mouseClick(findChild(player.contentItem, "closeButton"))
            tryVerify(function () { return !player.opened })
            compare(player.playbackState, MediaPlayer.StoppedState)
        }

        function videoOutputs(item) {
            let count = String(item).startsWith("QQuickVideoOutput") ? 1 : 0
            for (let i = 0; i < item.children.length; ++i)
                count += videoOutputs(item.children[i])
            return count
        }

        function sources(player) {
            return [String(player.playerSource), String(player.previewSource)]
        }

        // The window holding the player makes its graphics anew on each show, and a video output
        // takes hold of them each time: the outputs (the video and the preview) live only while
        // the pop-up shows, and so do the players' decoders; a pop-up opened again plays as the
        // first time.
        function test_theVideoOutputsAndDecodersLiveOnlyWhileThePopUpShows() {
            const player = createTemporaryObject(playerComponent, scene, { source: testVideoUrl })
            compare(videoOutputs(player.contentItem), 0)
            compare(sources(player), ["", ""])
            player.open()
            tryCompare(player, "playbackState", MediaPlayer.PlayingState, 5000)
            compare(videoOutputs(player.contentItem), 2)
            compare(sources(player), [String(testVideoUrl), String(testVideoUrl)])
            player.close()
            tryVerify(function () { return !player.visible })
            compare(videoOutputs(player.contentItem), 0)
            compare(sources(player), ["", ""])
            player.open()
            tryCompare(player, "playbackState", MediaPlayer.PlayingState, 5000)
            compare(videoOutputs(player.contentItem), 2)
            compare(sources(player), [String(testVideoUrl), String(testVideoUrl)])
        }

        function test_aClickOnTheVideoPausesAndPlays() {
            const player = openPlayer()
            const area = findChild(player.contentItem, "videoArea")
            mouseClick(area, area.width / 2, area.height / 3)
            tryCompare(player, "playbackState", MediaPlayer.PausedState)
            mouseClick(area, area.width / 2, area.height / 3)
            tryCompare(player, "playbackState", MediaPlayer.PlayingState)
        }

        function test_theControlsShowWhileThePointerIsOverTheVideo() {
            const player = openPlayer()
            const area = findChild(player.contentItem, "videoArea")
            mouseMove(area, area.width / 2, area.height / 3)
            tryVerify(function () { return player.controlsShown })
            verify(findChild(player.contentItem, "positionSlider").visible)
            verify(findChild(player.contentItem, "muteButton").visible)
            verify(findChild(player.contentItem, "volumeSlider").visible)
            // Above the video, in the pop-up's top strip, they hide.
            mouseMove(player.contentItem, 100, 10)
            tryVerify(function () { return !player.controlsShown })
            verify(!findChild(player.contentItem, "positionSlider").visible)
            mouseMove(area, area.width / 2, area.height / 3)
            tryVerify(function () { return player.controlsShown })
            const mute = findChild(player.contentItem, "muteButton")
            mouseClick(mute)
            verify(player.muted)
            mouseClick(mute)
            verify(!player.muted)
        }

        // Pressing the position slider pauses, the drag seeks to where it points, the release
        // plays; the preview shows above the slider only while it is hovered and not pressed.
        function test_thePositionSliderSeeksAndPreviews() {
            const player = openPlayer()
            tryVerify(function () { return player.videoDuration > 0 }, 5000)
            const area = findChild(player.contentItem, "videoArea")
            const slider = findChild(player.contentItem, "positionSlider")
            mouseMove(area, area.width / 2, area.height / 3)
            tryVerify(function () { return slider.visible })
            const y = slider.height / 2
            mouseMove(slider, slider.width * 0.7, y)
            tryVerify(function () { return player.previewShown })
            const preview = findChild(player.contentItem, "preview")
            compare(preview.y, slider.y - 98 - 10)
            verify(preview.x >= slider.x && preview.x + preview.width <= slider.x + slider.width)
            mousePress(slider, slider.width * 0.2, y)
            tryCompare(player, "playbackState", MediaPlayer.PausedState)
            verify(!player.previewShown)
            mouseMove(slider, slider.width * 0.5, y)
            const wanted = slider.value * player.videoDuration
            tryVerify(function () { return Math.abs(player.position - wanted) < 100 }, 3000)
            mouseRelease(slider, slider.width * 0.5, y)
            tryCompare(player, "playbackState", MediaPlayer.PlayingState)
        }

        function test_theEndOffersToPlayAgainOrClose() {
            const player = openPlayer()
            const buttons = findChild(player.contentItem, "endButtons")
            verify(!buttons.visible)
            tryCompare(player, "playbackState", MediaPlayer.StoppedState, 5000)
            verify(buttons.visible)
            mouseClick(findChild(player.contentItem, "playAgainButton"))
            tryCompare(player, "playbackState", MediaPlayer.PlayingState, 3000)
            verify(!buttons.visible)
            tryCompare(player, "playbackState", MediaPlayer.StoppedState, 5000)
            mouseClick(findChild(player.contentItem, "closePlaybackButton"))
            tryVerify(function () { return !player.opened })
        }

        // Reopened after it ended, it starts from the beginning.
        function test_reopeningPlaysFromTheStart() {
            const player = openPlayer()
            tryCompare(player, "playbackState", MediaPlayer.StoppedState, 5000)
            player.close()
            tryVerify(function () { return !player.opened })
            player.open()
            tryCompare(player, "playbackState", MediaPlayer.PlayingState, 3000)
            verify(player.position < 500)
        }
    }
}
