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
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                visible: root.speechActive || root.busy

                XWBusyIndicator {
                    visible: root.indicatorState === "Thinking"
                    width: 14
                    height: 14
                    running: visible
                }
                XWText {
                    objectName: "indicatorLabel"
                    width: 84
                    font.pixelSize: XWStyle.fontSmall
                    color: root.indicatorState === "Thinking" ? XWStyle.lightThemeColor
                           : root.indicatorState === "Silent" ? XWStyle.noteTextColor : XWStyle.connectedColor
                    text: root.indicatorState
                }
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
