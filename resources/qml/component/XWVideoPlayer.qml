import QtQuick
import QtMultimedia

// A dimming pop-up that plays a video with sound: click to pause, a mute toggle, volume and
// position sliders while the pointer is over the video, a preview of the frame under the
// pointer above the position slider, and once playback ends a choice to play again or close.
XWPopup {
    id: root

    property url source
    property alias videoDuration: player.duration
    readonly property alias playbackState: player.playbackState
    readonly property alias position: player.position
    property bool muted: false
    property real volume: 1
    readonly property bool controlsShown: videoHover.hovered
    readonly property bool previewShown: preview.visible
    readonly property alias previewPosition: previewPlayer.position
    // Empty while the player, or the preview's, holds no decoder.
    readonly property alias playerSource: player.source
    readonly property alias previewSource: previewPlayer.source

    width: 720
    height: 512
    dim: true

    Item {
        anchors.fill: parent

        Item {
            id: topStrip
            width: parent.width
            height: 32

            XWSVGImage {
                id: closeCross
                objectName: "closeButton"
                width: 16
                height: 16
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qml/images/icon/cross.svg"
                color: XWStyle.windowButtonColor

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.close()
                }
            }
        }

        Item {
            id: videoArea
            objectName: "videoArea"
            anchors.top: topStrip.bottom
            anchors.topMargin: 18
            anchors.left: parent.left
            anchors.leftMargin: 32
            anchors.right: parent.right
            anchors.rightMargin: 32
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18

            HoverHandler { id: videoHover }

            Item {
                anchors.fill: parent
                layer.enabled: true
                layer.effect: XWMaskEffect { maskItem: videoMask }

                Rectangle { anchors.fill: parent; color: "black" }
                // A video output takes hold of its window's graphics each time the window makes
                // them again, which a window does on every show after a close, and what it took
                // stays: it lives only while the pop-up shows.
                Loader {
                    id: output
                    anchors.fill: parent
                    active: root.visible
                    sourceComponent: VideoOutput {}
                }
            }
            Rectangle {
                id: videoMask
                anchors.fill: parent
                radius: 12
                visible: false
                layer.enabled: true
            }

            // Its source is set on opening, after the sound output, which the player cannot take
            // on once its pipeline runs.
            MediaPlayer {
                id: player
                videoOutput: output.item
            }
            // The sound device is taken only while the pop-up is open.
            Component {
                id: audioComponent
                AudioOutput {
                    muted: root.muted
                    volume: root.volume
                }
            }

            MouseArea {
                objectName: "playToggle"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
            }

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 32
                height: 36
                visible: root.controlsShown

                Item {
                    objectName: "muteButton"
                    width: 36
                    height: 36

                    XWSVGImage {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        source: root.muted ? "qrc:/qml/images/icon/speaker_muted.svg" : "qrc:/qml/images/icon/speaker_loud.svg"
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.muted = !root.muted
                    }
                }
                XWInputSlider {
                    id: volumeSlider
                    objectName: "volumeSlider"
                    width: 100
                    scale: 0.8
                    anchors.verticalCenter: parent.verticalCenter
                    valueColor: XWStyle.menuIconColor
                    handleVisible: hovered
                    value: root.volume
                    onMoved: root.volume = value
                }
            }

            XWInputSlider {
                id: positionSlider
                objectName: "positionSlider"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                // As high as its handle, so it stays clear of the mute toggle above it.
                height: 24
                padding: 0
                visible: root.controlsShown
                handleVisible: hovered
                onMoved: {
                    player.position = value * player.duration
                    if (player.playbackState === MediaPlayer.StoppedState)
                        player.play()
                }
                onPressedChanged: {
                    if (pressed)
                        player.pause()
                    else
                        player.play()
                }

                Binding on value {
                    when: !positionSlider.pressed
                    value: player.duration > 0 ? player.position / player.duration : 0
                    restoreMode: Binding.RestoreNone
                }

                HoverHandler {
                    id: positionHover
                    onHoveredChanged: if (hovered) {
                        previewPlayer.play()
                        previewPlayer.pause()
                    }
                    onPointChanged: root.showPreviewAt(point.position.x)
                }
            }

            Rectangle {
                id: preview
                objectName: "preview"
                width: 168
                height: 98
                radius: 12
                color: XWStyle.popupColor
                visible: positionHover.hovered && !positionSlider.pressed && positionSlider.visible
                y: positionSlider.y - height - 10
                x: positionSlider.x + Math.max(0, Math.min(positionSlider.width - width,
                                                           positionHover.point.position.x - width / 2))

                Item {
                    anchors.fill: parent
                    anchors.margins: 4
                    layer.enabled: true
                    layer.effect: XWMaskEffect { maskItem: previewMask }

                    Loader {
                        id: previewOutput
                        anchors.fill: parent
                        active: root.visible
                        sourceComponent: VideoOutput {}
                    }
                }
                Rectangle {
                    id: previewMask
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: 8
                    visible: false
                    layer.enabled: true
                }
                // Its decoder and frames are held only while the pop-up shows.
                MediaPlayer {
                    id: previewPlayer
                    source: root.visible ? root.source : ""
                    videoOutput: previewOutput.item
                }
            }

            Row {
                objectName: "endButtons"
                anchors.centerIn: parent
                spacing: 24
                visible: player.playbackState === MediaPlayer.StoppedState

                XWButton {
                    objectName: "playAgainButton"
                    text: qsTr("もう一度再生")
                    height: 40
                    mainColor: XWStyle.themeColor
                    borderColor: XWStyle.themeColor
                    textColor: XWStyle.mainTextColor
                    hoveredMainColor: XWStyle.medThemeColor
                    hoveredBorderColor: XWStyle.medThemeColor
                    hoveredTextColor: XWStyle.mainTextColor
                    leftIconVisible: true
                    leftIconUrl: "qrc:/qml/images/icon/rewind.svg"
                    onClicked: {
                        player.position = 0
                        player.play()
                    }
                }
                XWButton {
                    objectName: "closePlaybackButton"
                    text: qsTr("再生画面を閉じる")
                    height: 40
                    mainColor: XWStyle.themeColor
                    borderColor: XWStyle.themeColor
                    textColor: XWStyle.mainTextColor
                    hoveredMainColor: XWStyle.medThemeColor
                    hoveredBorderColor: XWStyle.medThemeColor
                    hoveredTextColor: XWStyle.mainTextColor
                    leftIconVisible: true
                    leftIconUrl: "qrc:/qml/images/icon/cross.svg"
                    leftIconWidth: 14
                    leftIconHeight: 14
                    onClicked: root.close()
                }
            }
        }
    }

    function showPreviewAt(x) {
        if (positionSlider.width <= 0 || previewPlayer.duration <= 0)
            return
        previewPlayer.position = Math.max(0, Math.min(1, x / positionSlider.width)) * previewPlayer.duration
    }

    onOpened: {
        if (!player.audioOutput) {
            player.source = ""
            player.audioOutput = audioComponent.createObject(player)
        }
        player.source = root.source
        if (player.playbackState === MediaPlayer.StoppedState)
            player.position = 0
        player.play()
    }
    onClosed: {
        player.stop()
        // A closed pop-up keeps no decoder nor the frames it had queued; opening it sets the
        // source again.
        player.source = ""
        const audio = player.audioOutput
        player.audioOutput = null
        if (audio)
            audio.destroy()
    }
}
