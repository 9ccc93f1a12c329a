import QtQuick
import QtMultimedia

// A muted, looping video tile. Until it plays it shows a thumbnail, which it makes itself from
// the first frames; an idle tile releases its player's source, so many tiles hold no decoders.
Item {
    id: root

    property real radius: 0
    property Item mask: defaultMask
    property bool maskReverse: false
    property url source
    property bool running: false
    property bool deleting: false
    property bool thumbnailCreated: false
    property alias playbackState: player.playbackState
    property alias bufferProgress: player.bufferProgress
    property alias duration: player.duration
    property alias position: player.position
    property alias seekable: player.seekable
    property alias loops: player.loops
    property bool seekBar: false
    readonly property alias playerSource: player.source
    property bool makingThumbnail: false

    signal stopped()
    signal loaded()

    layer.enabled: radius > 0
    layer.effect: XWMaskEffect {
        maskItem: root.mask
        reverse: root.maskReverse
    }

    Rectangle {
        id: defaultMask
        anchors.fill: parent
        radius: root.radius
        visible: false
        layer.enabled: true
    }

    XWImage {
        id: thumbnail
        objectName: "thumbnail"
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
    }

    MediaPlayer {
        id: player
        videoOutput: output.item
        // Muted: the tile has no sound output at all, so it opens no audio device.
        loops: MediaPlayer.Infinite
        onPlaybackStateChanged: root.running = playbackState === MediaPlayer.PlayingState
        onPositionChanged: function () {
            // The first shown frame becomes the thumbnail.
            if (root.makingThumbnail && player.position > 0) {
                root.makingThumbnail = false
                root.thumbnailCreated = true
                output.grabToImage(function (result) {
                    thumbnail.source = result.url
                    root.stop()
                })
            }
        }
    }

    // Made only while the player has a source: a video output takes hold of its window's
    // graphics each time the window makes them again (on every show after a close), and what it
    // took stays, so an idle tile in a window opened again and again keeps none.
    Loader {
        id: output
        anchors.fill: parent
        visible: root.running
        active: String(player.source) !== ""
        sourceComponent: VideoOutput {
            fillMode: VideoOutput.PreserveAspectCrop
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        height: 2
        width: root.duration > 0 ? parent.width * root.position / root.duration : 0
        color: XWStyle.themeColor
        opacity: 0.8
        visible: root.seekBar
    }

    function play() {
        if (deleting)
            return
        player.source = root.source
        player.play()
    }
    function pause() {
        player.pause()
    }
    function stop() {
        player.stop()
        // Frees the decoder.
        player.source = ""
        stopped()
    }

    function makeThumbnail() {
        if (thumbnailCreated || !visible || running || String(source) === "")
            return
        makingThumbnail = true
        play()
    }

    property bool complete: false
    Component.onCompleted: {
        complete = true
        makeThumbnail()
    }
    onVisibleChanged: if (complete) makeThumbnail()

    onSourceChanged: {
        if (!running)
            return
        pause()
        root.grabToImage(function (result) {
            thumbnail.source = result.url
            root.play()
            root.loaded()
        })
    }
}
