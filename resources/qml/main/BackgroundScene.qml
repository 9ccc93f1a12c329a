import QtQuick
import QtMultimedia

// What stands behind the models: a colour, a picture (covering, cropped) or a video. A switch to
// the video keeps the previous picture until the video's first frame; leaving the video stops it.
// The video player is made only when a video is first asked for: bringing up the media
// framework costs the start of every window that never shows a video.
Item {
    id: root

    property color color: "black"
    property url imageSource
    property url videoSource
    // "image", "color", "transparent" or "video".
    property string backgroundState: "image"
    // The layer on screen, which follows the state (the video only once it plays).
    property string shownLayer: "image"
    // The scene draws the same picture or colour itself, over this layer: it is not drawn here.
    property bool covered: false
    readonly property bool videoLoaded: videoLayer.status === Loader.Ready

    signal videoDetached()

    onBackgroundStateChanged: {
        if (backgroundState === "video") {
            if (videoLayer.item)
                videoLayer.item.play()
            else
                videoLayer.active = true
            return
        }
        if (shownLayer === "video" && videoLayer.item)
            videoLayer.item.stop()
        shownLayer = backgroundState
    }

    Rectangle {
        objectName: "backgroundColor"
        anchors.fill: parent
        color: root.color
        visible: root.shownLayer === "color" && !root.covered
    }
    Image {
        objectName: "backgroundImage"
        anchors.fill: parent
        source: root.imageSource
        fillMode: Image.PreserveAspectCrop
        mipmap: true
        asynchronous: true
        visible: root.shownLayer === "image" && !root.covered
    }
    Loader {
        id: videoLayer
        objectName: "backgroundVideo"
        anchors.fill: parent
        active: false
        visible: root.shownLayer === "video"
        // Made for a video state, it starts at once.
        onLoaded: if (root.backgroundState === "video") item.play()
        sourceComponent: Item {
            function play() { player.play() }
            function stop() { player.stop() }
            MediaPlayer {
                id: player
                source: root.videoSource
                loops: MediaPlayer.Infinite
                videoOutput: videoOutput
                onPositionChanged: if (player.position > 0 && root.backgroundState === "video") root.shownLayer = "video"
                onPlaybackStateChanged: if (playbackState === MediaPlayer.StoppedState) root.videoDetached()
                onMediaStatusChanged: if (mediaStatus === MediaPlayer.LoadedMedia) root.videoDetached()
            }
            VideoOutput {
                id: videoOutput
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
            }
        }
    }
}
