import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The script console: what scripts wrote and the errors they caused, newest last.
Window {
    id: root

    property QtObject ctx: null
    property bool autoScroll: autoScrollBox.checked

    title: "Script Log"
    flags: XWStyle.windowFlags
    width: 500
    height: 300
    minimumWidth: 200
    minimumHeight: 200
    color: XWStyle.backgroundColor

    Row {
        id: top
        height: 40
        x: 8
        spacing: 12
        XWCheckBox {
            id: autoScrollBox
            objectName: "autoScrollBox"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("自動スクロール")
            checked: true
        }
        XWCheckBox {
            id: wrapBox
            objectName: "wrapBox"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("折り返し")
            checked: true
        }
        XWButton {
            objectName: "clearButton"
            anchors.verticalCenter: parent.verticalCenter
            height: 30
            text: qsTr("クリア")
            onClicked: {
                if (root.ctx)
                    root.ctx.clearLog()
            }
        }
    }

    XWListView {
        id: list
        objectName: "scriptLogList"
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: root.ctx ? root.ctx.logList : null
        ScrollBar.vertical: XWScrollBar {}
        onCountChanged: if (root.autoScroll) Qt.callLater(list.positionViewAtEnd)

        // A turn of the wheel means the user reads back: the list stops following, and scrolls.
        MouseArea {
            anchors.fill: parent
            z: 1
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => {
                autoScrollBox.checked = false
                wheel.accepted = false
            }
        }

        delegate: Rectangle {
            id: line

            required property var model

            width: list.width
            height: Math.max(lineText.implicitHeight, location.implicitHeight) + 4
            color: line.model.consoleLog ? "transparent" : XWStyle.headerColor

            TextEdit {
                id: lineText
                objectName: "logLine"
                x: 5
                y: 2
                width: Math.max(50, line.width - location.implicitWidth - 25)
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: line.model.display !== undefined ? line.model.display : "---"
                wrapMode: wrapBox.checked ? TextEdit.Wrap : TextEdit.NoWrap
                clip: !wrapBox.checked
                font.pixelSize: XWStyle.fontSmall
                color: line.model.type === 1 ? "yellow"
                     : line.model.type === 2 || line.model.type === 3 ? "red" : XWStyle.mainTextColor

                HoverHandler { id: lineHover }
                XWToolTip {
                    visible: lineHover.hovered && !wrapBox.checked && lineText.contentWidth > lineText.width
                    text: lineText.text
                    textFormat: Text.PlainText
                    delay: 100
                    timeout: 5000
                }
            }
            XWText {
                id: location
                anchors.left: lineText.right
                anchors.leftMargin: 10
                y: 2
                text: line.model.location !== undefined ? line.model.location : "---"
                textFormat: Text.PlainText
                font.italic: true
                font.pixelSize: XWStyle.fontSmall
            }
        }
    }
}
