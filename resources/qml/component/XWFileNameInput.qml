import QtQuick

// A field for a file name: one line only, and a frame with a message under the field for a
// name that exists or holds characters no file name may have. The callers check the name again
// before they use it.
XWTextField {
    id: root

    readonly property bool hasInvalidFileName: XWFunctions.hasInvalidFileNameChars(text)
    property bool sameFileError: false

    // Pasting several lines keeps the first.
    onTextEdited: {
        const line = XWFunctions.firstLine(text)
        if (line !== text)
            text = line
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: XWStyle.errorTextColor
        visible: root.sameFileError || root.hasInvalidFileName
    }

    Column {
        anchors.top: parent.bottom
        anchors.topMargin: 1
        anchors.left: parent.left

        XWText {
            objectName: "sameFileMessage"
            visible: root.sameFileError
            text: qsTr("※ 同じ名前のファイルが存在します")
            color: XWStyle.errorTextColor
            font.pixelSize: XWStyle.fontSmall
        }
        XWText {
            objectName: "invalidCharsMessage"
            visible: root.hasInvalidFileName
            text: qsTr("※ ファイル名に使用できない文字が含まれています")
            color: XWStyle.errorTextColor
            font.pixelSize: XWStyle.fontSmall
        }
    }
}
