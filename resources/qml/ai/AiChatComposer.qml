import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The rounded input frame: the text, the speech indicator and the one button that sends the
// text or starts and stops speech input.
Rectangle {
    id: root

    enum InputState { Text, MicStart, MicStop }

    property string sttState: "Unavailable"
    property bool busy: false
    property bool insecureApiKey: false
    property bool cloudLlmConfigured: true
    property bool inputDeviceAvailable: true
    property real audioLevelDb: -60
    property bool speechDetected: false
    property real silenceProgress: 0
    property real silenceThresholdDb: -34

    property alias chatInput: input
    property alias inputButton: button
    property alias sttThresholdSlider: meter

    readonly property bool speechActive: sttState === "Starting" || sttState === "Listening" || sttState === "Recording"
    readonly property bool recording: sttState === "Recording"
    readonly property int inputState: speechActive ? AiChatComposer.InputState.MicStop
                                      : (input.text.trim() === "" && sttState !== "Unavailable")
                                        ? AiChatComposer.InputState.MicStart : AiChatComposer.InputState.Text
    readonly property bool buttonEnabled: {
        if (recording)
            return false
        switch (inputState) {
        case AiChatComposer.InputState.Text:
            return !busy && input.text.trim() !== "" && !insecureApiKey && cloudLlmConfigured
        case AiChatComposer.InputState.MicStart:
            return !busy && !insecureApiKey && inputDeviceAvailable && cloudLlmConfigured
        default:
            return true
        }
    }
    readonly property string indicatorState: busy ? "Thinking"
                                             : recording ? "Speaking"
                                             : (speechDetected && silenceProgress > 0) ? "Pause"
                                             : speechDetected ? "Speaking" : "Silent"

    signal sendClicked()
    signal micStartClicked()
    signal micStopClicked()

    implicitHeight: column.implicitHeight + 16
    radius: 12
    color: XWStyle.cardColor
    border.color: XWStyle.cardFrameColor
    border.width: 1

    MouseArea {
        anchors.fill: parent
        enabled: !root.speechActive
        onClicked: input.forceInputFocus()
    }

    Column {
        id: column
        x: 8
        y: 8
        width: root.width - 16
        spacing: 6

        AiChatComposerInput {
            id: input
            objectName: "chatInput"
            width: parent.width
            height: implicitHeight
            enabled: !root.speechActive
            placeholderText: root.sttState === "Starting" ? qsTr("準備中…")
                             : root.speechActive ? qsTr("音声を入力") : qsTr("テキストを入力")
            onAccepted: {
                if (root.inputState === AiChatComposer.InputState.Text && root.buttonEnabled)
                    root.sendClicked()
            }
        }

        Rectangle {
            visible: root.speechActive
            width: parent.width
            height: 1
            color: XWStyle.cardFrameColor
        }

        Item {
            width: parent.width
            height: 32

            Row {
                id: indicator
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                visible: root.speechActive || root.busy

                XWBusyIndicator {
                    visible: root.indicatorState === "Thinking"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    running: visible
                }
                // The trailing silence so far: once the ring is full the utterance ends.
                Canvas {
                    id: pauseRing
                    objectName: "pauseRing"
                    readonly property real share: Math.min(1, Math.max(0, root.silenceProgress))
                    visible: root.indicatorState === "Pause"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    onShareChanged: requestPaint()
                    onVisibleChanged: if (visible) requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        const c = width / 2
                        ctx.lineWidth = 2
                        ctx.strokeStyle = XWStyle.sttMeterSpeakDimColor
                        ctx.beginPath()
                        ctx.arc(c, c, c - 1, 0, 2 * Math.PI)
                        ctx.stroke()
                        if (share > 0) {
                            ctx.fillStyle = XWStyle.sttMeterSpeakColor
                            ctx.beginPath()
                            ctx.moveTo(c, c)
                            ctx.arc(c, c, c - 1, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * share)
                            ctx.closePath()
                            ctx.fill()
                        }
                    }
                }
                XWText {
                    objectName: "indicatorLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 84
                    font.pixelSize: XWStyle.fontSmall
                    color: root.indicatorState === "Thinking" ? XWStyle.lightThemeColor
                           : root.indicatorState === "Silent" ? XWStyle.noteTextColor : XWStyle.sttMeterSpeakColor
                    text: root.indicatorState
                }
            }

            AiSttIndicator {
                id: meter
                objectName: "sttThresholdSlider"
                readonly property bool thinking: root.indicatorState === "Thinking"
                readonly property bool speaking: root.indicatorState === "Speaking"
                visible: root.speechActive
                anchors.left: indicator.right
                anchors.leftMargin: 8
                anchors.right: button.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                from: -60
                to: 0
                value: root.silenceThresholdDb
                volume: root.audioLevelDb
                volumeFrom: -60
                volumeTo: 0
                twoTone: speaking
                litColor: thinking ? XWStyle.sttGaugeThinkingLitColor : XWStyle.sttMeterLitColor
                dimColor: thinking ? XWStyle.sttGaugeThinkingDimColor : XWStyle.sttMeterDimColor
                handleColor: speaking ? XWStyle.sttMeterSpeakColor : litColor
            }

            XWButton {
                id: button
                objectName: "inputButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: 32
                width: Math.max(64, implicitWidth)
                radius: 16
                focusPolicy: Qt.NoFocus
                enabled: root.buttonEnabled
                leftIconVisible: root.inputState !== AiChatComposer.InputState.Text
                leftIconUrl: "qrc:/qml/images/camera/mic.svg"
                readonly property bool filled: root.inputState !== AiChatComposer.InputState.MicStart
                mainColor: filled ? XWStyle.themeColor : "transparent"
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: filled ? XWStyle.lightThemeColor : "transparent"
                hoveredTextColor: XWStyle.mainTextColor
                text: root.recording ? qsTr("録音中")
                      : root.inputState === AiChatComposer.InputState.Text ? qsTr("送信")
                      : root.inputState === AiChatComposer.InputState.MicStop ? qsTr("ストップ") : ""
                onClicked: {
                    if (root.inputState === AiChatComposer.InputState.Text)
                        root.sendClicked()
                    else if (root.inputState === AiChatComposer.InputState.MicStart)
                        root.micStartClicked()
                    else
                        root.micStopClicked()
                }
            }
        }
    }
}
