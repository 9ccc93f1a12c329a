import QtQuick
import "../component"

// One chat message: the user's on the right, the AI's on the left with the model's icon, the
// entry's time beneath. The text is plain, so an answer can neither load pictures nor links.
Item {
    id: root

    required property string role
    required property string content
    required property var timestamp
    property url iconSource: ""

    readonly property bool isUser: role === "user"
    readonly property real rowWidth: ListView.view ? ListView.view.width : width
    readonly property real iconWidth: isUser ? 0 : 24 + 8
    readonly property real maxBubbleWidth: Math.max(48, rowWidth * 0.8 - iconWidth)
    // A text is laid out whole at each change: a runaway answer is shown cut, at a length the
    // view lays out at once, with a note.
    readonly property int shownLength: 20000
    readonly property bool cut: content.length > shownLength
    readonly property string shownContent: cut ? content.slice(0, content.charCodeAt(shownLength - 1) >= 0xd800
                                                                  && content.charCodeAt(shownLength - 1) < 0xdc00
                                                                  ? shownLength - 1 : shownLength)
                                                 + "…\n" + qsTr("（長すぎるため途中までを表示しています）")
                                               : content

    width: rowWidth
    height: bubble.height + time.height + 4

    Image {
        id: icon
        visible: !root.isUser
        x: 0
        y: 0
        width: 24
        height: 24
        sourceSize: Qt.size(48, 48)
        fillMode: Image.PreserveAspectCrop
        source: root.iconSource.toString() !== "" ? root.iconSource : "qrc:/qml/images/noimage.png"
        layer.enabled: true
    }

    TextMetrics {
        id: metrics
        font: label.font
        text: root.shownContent
    }

    Rectangle {
        id: bubble
        objectName: "chatBubble"
        x: root.isUser ? root.width - width : root.iconWidth
        width: Math.min(root.maxBubbleWidth, Math.max(48, metrics.advanceWidth + 24 + 2))
        height: label.implicitHeight + 16
        radius: 12
        color: root.isUser ? XWStyle.medThemeColor : XWStyle.cardColor

        // The corner next to the speaker is square.
        Rectangle {
            width: 12
            height: 12
            color: parent.color
            anchors.top: parent.top
            anchors.right: root.isUser ? parent.right : undefined
            anchors.left: root.isUser ? undefined : parent.left
        }

        XWText {
            id: label
            objectName: "chatBubbleText"
            x: 12
            y: 8
            width: bubble.width - 24
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.shownContent
        }
    }

    XWText {
        id: time
        anchors.top: bubble.bottom
        anchors.topMargin: 4
        x: root.isUser ? root.width - width : root.iconWidth
        font.pixelSize: XWStyle.fontSmall
        color: XWStyle.noteTextColor
        text: root.timestamp ? Qt.formatTime(root.timestamp, "h:mm AP") : ""
    }
}
