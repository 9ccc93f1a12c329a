import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The chat: the message list under the error banner, the notices, the toolbar and the composer.
Item {
    id: root

    property var messagesModel: null
    property bool busy: false
    property string errorText: ""
    property url aiModelIconSource: ""
    property string emotionErrorText: ""
    property bool insecureApiKey: false
    property bool cloudLlmConfigured: true
    property bool voiceModelSelected: true
    property bool sttModelMissing: false
    property bool emotionModelMissing: false
    property string sttState: "Unavailable"
    property bool sttInputDeviceAvailable: true
    property string sttNotice: ""
    // Said while another tracking drives the AI character, whose face then shows neither the
    // speech's mouth nor the emotion.
    property string trackingNotice: ""
    property real audioLevelDb: -60
    property bool speechDetected: false
    property real silenceProgress: 0
    property real silenceThresholdDb: -34

    property alias chatList: chatList
    property alias chatInput: composer.chatInput
    property alias inputButton: composer.inputButton
    property alias clearButton: clearButton
    property alias settingsButton: settingsButton
    property alias errorBanner: errorBanner
    property alias cloudLlmSettingsError: cloudLlmSettingsError
    property alias voicevoxModelError: voicevoxModelError
    property alias sttModelError: sttModelError
    property alias emotionModelError: emotionModelError
    property alias composer: composer
    property alias sttThresholdSlider: composer.sttThresholdSlider

    signal linkClicked(string target)

    // New entries and a streamed answer that grows its bubble keep the end of the chat in
    // view, once the list knows the bubble's new height.
    function followEnd() {
        Qt.callLater(() => {
            // The grown bubble's new height reaches the list only with its next layout.
            chatList.forceLayout()
            chatList.positionViewAtEnd()
        })
    }

    component ErrorLine: XWText {
        property string target: ""
        property string message: ""
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        color: XWStyle.errorTextColor
        font.pixelSize: XWStyle.fontMedium
        // The target names a settings card: it opens there, never in the browser.
        openUrlExternally: false
        text: "⚠ <a href=\"" + target + "\" style=\"color:" + XWStyle.errorTextColor + "\">" + message + "</a>"
        onLinkActivated: (link) => root.linkClicked(link)
    }

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Rectangle {
            id: listCard
            width: parent.width
            height: parent.height - notices.height - toolbar.height - composer.height - 3 * parent.spacing
            radius: 12
            color: XWStyle.popupColor
            clip: true

            ListView {
                id: chatList
                objectName: "chatList"
                anchors.fill: parent
                anchors.topMargin: errorBanner.visible ? errorBanner.height + 24 : 16
                anchors.leftMargin: 12
                anchors.rightMargin: 20
                anchors.bottomMargin: 8
                spacing: 8
                clip: true
                model: root.messagesModel
                ScrollBar.vertical: XWScrollBar {
                    parent: chatList.parent
                    anchors.top: chatList.top
                    anchors.bottom: chatList.bottom
                    anchors.right: parent.right
                }
                onCountChanged: root.followEnd()
                delegate: ChatBubbleDelegateForm {
                    iconSource: root.aiModelIconSource
                    // Connected once created, so that a bubble coming into view does not scroll.
                    Component.onCompleted: contentChanged.connect(root.followEnd)
                }
                footer: Column {
                    width: chatList.width
                    topPadding: userTyping.visible || aiTyping.visible ? 8 : 0
                    ChatTypingBubble {
                        id: userTyping
                        isUser: true
                        visible: root.speechDetected || root.sttState === "Recording"
                    }
                    ChatTypingBubble {
                        id: aiTyping
                        objectName: "aiTyping"
                        iconSource: root.aiModelIconSource
                        visible: root.busy
                    }
                }
            }

            Rectangle {
                x: parent.width - 20
                y: 8
                width: 1
                height: parent.height - 16
                color: XWStyle.cardFrameColor
            }

            Rectangle {
                id: errorBanner
                objectName: "errorBanner"
                x: 8
                y: 8
                width: parent.width - 16
                height: bannerColumn.implicitHeight + 16
                radius: 8
                color: XWStyle.cardColor
                // From the conditions, not the lines' visibility, which a hidden banner hides.
                visible: !root.cloudLlmConfigured || !root.voiceModelSelected || root.sttModelMissing
                         || root.emotionModelMissing

                Column {
                    id: bannerColumn
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 4
                    ErrorLine {
                        id: cloudLlmSettingsError
                        objectName: "cloudLlmSettingsError"
                        visible: !root.cloudLlmConfigured
                        target: "cloudAiCard"
                        message: qsTr("チャット AI との接続設定がされていません")
                    }
                    ErrorLine {
                        id: voicevoxModelError
                        objectName: "voicevoxModelError"
                        visible: !root.voiceModelSelected
                        target: "voicevoxCard"
                        message: qsTr("VOICEVOX モデルが選択されていません")
                    }
                    ErrorLine {
                        id: sttModelError
                        objectName: "sttModelError"
                        visible: root.sttModelMissing
                        target: "sttCard"
                        message: qsTr("音声認識モデルがダウンロードされていません")
                    }
                    ErrorLine {
                        id: emotionModelError
                        objectName: "emotionModelError"
                        visible: root.emotionModelMissing
                        target: "emotionCard"
                        message: qsTr("感情分析モデルがダウンロードされていません")
                    }
                }
            }
        }

        Column {
            id: notices
            width: parent.width
            spacing: 2
            Repeater {
                model: [root.errorText, root.emotionErrorText, root.sttNotice]
                XWText {
                    required property string modelData
                    objectName: "chatNotice"
                    width: notices.width
                    visible: modelData !== ""
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.pixelSize: XWStyle.fontSmall
                    color: XWStyle.errorTextColor
                    text: modelData
                }
            }
            XWText {
                objectName: "trackingNotice"
                width: notices.width
                visible: text !== ""
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.noteTextColor
                text: root.trackingNotice
            }
        }

        Row {
            id: toolbar
            height: 28
            spacing: 8
            XWButton {
                id: clearButton
                objectName: "clearButton"
                height: 28
                radius: 8
                font.pixelSize: XWStyle.fontSmall
                text: qsTr("チャットを削除してリセット")
            }
            XWIconButton {
                id: settingsButton
                objectName: "settingsButton"
                width: 28
                height: 28
                imageWidth: 18
                imageHeight: 18
                imageSource: "qrc:/qml/images/icon/sliders.svg"
            }
        }

        AiChatComposer {
            id: composer
            width: parent.width
            height: implicitHeight
            sttState: root.sttState
            busy: root.busy
            insecureApiKey: root.insecureApiKey
            cloudLlmConfigured: root.cloudLlmConfigured
            inputDeviceAvailable: root.sttInputDeviceAvailable
            audioLevelDb: root.audioLevelDb
            speechDetected: root.speechDetected
            silenceProgress: root.silenceProgress
            silenceThresholdDb: root.silenceThresholdDb
        }
    }
}
