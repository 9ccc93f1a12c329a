import QtQuick

XWColumnMenuItem {
    id: root

    property bool checkable: false
    property bool checked: false
    property string text
    property bool shortcutVisible: false
    property string windowsShortcut
    property string macShortcut
    // A menu can show an entry's state in its colour (the plug-in server's, for one).
    property color textColor: enabled ? XWStyle.mainTextColor : XWStyle.disabledTextColor
    // An icon before the text, drawn in one colour; none when empty.
    property url iconSource: ""
    property color iconColor: XWStyle.menuIconColor
    readonly property string shortcutText: Qt.platform.os === "windows" ? windowsShortcut : macShortcut

    implicitHeight: 25
    padding: 8

    contentItem: Row {
        spacing: 0
        XWSVGImage {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            visible: root.checkable
            source: "qrc:/qml/images/icon/check.svg"
            color: root.checked ? XWStyle.menuCheckedColor : XWStyle.menuUncheckedColor
        }
        XWSVGImage {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: String(root.iconSource) !== ""
            source: root.iconSource
            color: root.iconColor
        }
        Item {
            width: String(root.iconSource) !== "" ? 8 : 0
            height: 1
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.pixelSize: XWStyle.fontSmall
            color: root.textColor
        }
        // Room for the shortcut, so that label and shortcut never overlap.
        Item {
            width: root.shortcutVisible ? 14 + shortcut.implicitWidth : 0
            height: 1
        }
    }

    Text {
        id: shortcut
        parent: root.highlight.parent
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: 8
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: root.shortcutVisible
        text: root.shortcutText
        font.pixelSize: XWStyle.fontSmall
        font.bold: Qt.platform.os === "windows"
        color: XWStyle.noteTextColor
    }

    onClicked: if (checkable) checked = !checked
}
