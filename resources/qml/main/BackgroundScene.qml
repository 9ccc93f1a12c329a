import QtQuick
import QtMultimedia

// What stands behind the models: a colour, a picture (covering, cropped) or a video. A switch to
// the video keeps the previous picture until the video's first frame; leaving the video stops it.
Item {
    id: root

    property color color: "black"
    property url imageSource
    property url videoSource
    // "image", "color", "transparent" or "video".
    property string backgroundState: "image"
    // The layer on screen, which follows the state (the video only once it plays).
    property string shownLayer: "image"

    signal videoDetached()

    onBackgroundStateChanged: {
        if (backgroundState === "video") {
            player.play()
            return
        }
        if (shownLayer === "video")
            player.stop()
        shownLayer = backgroundState
    }

    Rectangle {
        objectName: "backgroundColor"
        anchors.fill: parent
        color: root.color
        visible: root.shownLayer === "color"
    }
    Image {
        objectName: "backgroundImage"
        anchors.fill: parent
        source: root.imageSource
        fillMode: Image.PreserveAspectCrop
        mipmap: true
        asynchronous: true
        visible: root.shownLayer === "image"
    }
    MediaPlayer {
        id: player
        source: root.videoSource
        loops: MediaPlayer.Infinite
        videoOutput: videoOutput
        onPositionChanged: if (position > 0 && root.backgroundState === "video") root.shownLayer = "video"
        onPlaybackStateChanged: if (playbackState === MediaPlayer.StoppedState) root.videoDetached()
        onMediaStatusChanged: if (mediaStatus === MediaPlayer.LoadedMedia) root.videoDetached()
    }
    VideoOutput {
        id: videoOutput
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: root.shownLayer === "video"
    }
}
