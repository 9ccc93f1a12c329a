import QtQuick
import QtQuick.Controls.Basic
import "../component"
import XWContext as App

// The dialog that downloads an official script into a group's folder: the catalogue's scripts
// meant for that kind of group, one card each.
XWPopup {
    id: root

    property QtObject ctx: null
    property string folder: ""
    property string typeName: ""
    // Stays from one opening to the next.
    property int selectedIndex: -1

    function prepare(dir, type) {
        folder = dir
        typeName = type
    }
    function fits(target) {
        if (target === "app")
            return typeName === "ApplicationScript"
        if (target === "model")
            return typeName === "ModelScript"
        return true
    }

    objectName: "scriptDownloadOption"
    modal: true
    dim: true
    radius: 8

    // How many of the catalogue's scripts this group can take: with none the list says so.
    property int offered: 0
    function countOffered() {
        let count = 0
        for (let i = 0; i < entries.count; ++i) {
            const entry = entries.itemAt(i)
            if (entry && fits(entry.target))
                ++count
        }
        offered = count
    }
    onTypeNameChanged: countOffered()
    onAboutToShow: countOffered()

    Repeater {
        id: entries
        model: root.ctx ? root.ctx.downloadList : null
        delegate: Item { required property string target }
        onItemAdded: Qt.callLater(root.countOffered)
        onItemRemoved: Qt.callLater(root.countOffered)
    }

    XWText {
        objectName: "noDownloadText"
        anchors.centerIn: list
        width: list.width
        visible: root.offered === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("ダウンロードできる公式スクリプトはありません。")
        color: XWStyle.noteTextColor
    }

    XWListView {
        id: list
        objectName: "downloadList"
        x: 32
        y: 20
        width: root.width - 64
        height: root.height - 20 - 16 - buttons.height - 16
        spacing: 8
        clip: true
        model: root.ctx ? root.ctx.downloadList : null
        ScrollBar.vertical: XWScrollBar {}

        delegate: Rectangle {
            id: card

            required property int index
            required property string scriptName
            required property string description
            required property string target
            readonly property bool selected: root.selectedIndex === index

            objectName: "downloadCard_" + scriptName
            width: list.width - 12
            visible: root.fits(target)
            height: visible ? cardColumn.height + 20 : 0
            color: XWStyle.cardColor
            radius: 8
            border.width: 2
            border.color: selected && cardArea.containsMouse ? XWStyle.hoveredSelectedColor
                        : selected ? XWStyle.themeColor
                        : cardArea.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor

            MouseArea {
                id: cardArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.selectedIndex = card.index
            }

            Column {
                id: cardColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 4
                Row {
                    spacing: 8
                    XWText { width: 96; horizontalAlignment: Text.AlignRight; text: "Name:"; color: XWStyle.disabledTextColor }
                    XWLineText { width: cardColumn.width - 104; raw: card.scriptName }
                }
                Row {
                    spacing: 8
                    XWText { width: 96; horizontalAlignment: Text.AlignRight; text: "Description:"; color: XWStyle.disabledTextColor }
                    XWText { width: cardColumn.width - 104; text: App.XWShownText.paragraph(card.description); textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 8; elide: Text.ElideRight }
                }
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 8
        XWButton {
            objectName: "cancelButton"
            height: 36
            text: qsTr("キャンセル")
            onClicked: root.close()
        }
        XWButton {
            objectName: "downloadScriptButton"
            height: 36
            text: qsTr("ダウンロード")
            enabled: root.selectedIndex >= 0
            onClicked: {
                if (!root.folder)
                    console.error("(Dev)Invalid Dir!!")
                else if (root.ctx)
                    root.ctx.downloadScript(root.folder, root.selectedIndex)
                root.close()
            }
        }
    }
}
