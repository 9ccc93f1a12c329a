import QtQuick
import "../component"
import XWContext as App

// One official plug-in as a card, folded at first: icon, name, "new" badge and the download or
// open-folder button above; developer with removal, version with update, description below.
XWFoldablePanel {
    id: root

    property string pluginName
    property string pluginIcon
    property string developer
    property string description
    property string version
    property bool isDownloaded: false
    property bool hasUpdate: false
    property bool isNew: false
    readonly property bool badgeShown: isNew && (!isDownloaded || hasUpdate)

    property alias downloadButton: downloadButton
    property alias openFolderButton: openFolderButton
    property alias removeButton: removeButton
    property alias updateButton: updateButton

    width: 440
    folded: true
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8

    header: Item {
        width: root.width
        height: 44

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Item {
                width: 32
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                Image {
                    anchors.fill: parent
                    visible: root.pluginIcon !== ""
                    source: root.pluginIcon
                    fillMode: Image.PreserveAspectFit
                }
                Rectangle {
                    anchors.fill: parent
                    visible: root.pluginIcon === ""
                    color: "transparent"
                    border.width: 1
                    border.color: XWStyle.cardFrameColor
                    Text {
                        anchors.centerIn: parent
                        text: "No<br>Image"
                        textFormat: Text.StyledText
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 9
                        color: XWStyle.disabledTextColor
                    }
                }
            }
            XWLineText {
                id: nameText
                objectName: "pluginName"
                width: 170
                anchors.verticalCenter: parent.verticalCenter
                raw: root.pluginName
                font.pixelSize: XWStyle.fontMedium
                color: XWStyle.mainTextColor

                MouseArea {
                    id: nameArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
                XWToolTip {
                    visible: nameText.truncated && nameArea.containsMouse
                    delay: 500
                    text: nameText.text
                    textFormat: Text.PlainText
                }
            }
            XWNewBadge {
                objectName: "newBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.badgeShown
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            XWButton {
                id: downloadButton
                objectName: "downloadButton"
                width: 100
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.isDownloaded
                text: qsTr("ダウンロード")
                font.pixelSize: XWStyle.fontSmall
            }
            XWButton {
                id: openFolderButton
                objectName: "openDownloadFolderButton"
                width: 100
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                visible: root.isDownloaded
                text: qsTr("フォルダを開く")
                font.pixelSize: XWStyle.fontSmall
            }
            XWSVGImage {
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qml/images/param_motion_expand.svg"
                rotation: root.folded ? 0 : 180
                colorChange: false
            }
        }
    }

    contents: Column {
        width: root.width - root.leftPadding - root.rightPadding
        spacing: 6

        Item {
            width: parent.width
            height: 24
            XWLineText {
                objectName: "downloadDeveloper"
                width: parent.width - 88
                anchors.verticalCenter: parent.verticalCenter
                raw: "Developer:  " + root.developer
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
            XWButton {
                id: removeButton
                objectName: "removeDownloadButton"
                anchors.right: parent.right
                width: 80
                height: 24
                visible: root.isDownloaded
                text: qsTr("削除")
                font.pixelSize: XWStyle.fontSmall
            }
        }
        Item {
            width: parent.width
            height: 24
            XWLineText {
                objectName: "downloadVersion"
                width: parent.width - 88
                anchors.verticalCenter: parent.verticalCenter
                raw: "Version:  " + root.version
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
            XWButton {
                id: updateButton
                objectName: "updateButton"
                anchors.right: parent.right
                width: 80
                height: 24
                visible: root.isDownloaded && root.hasUpdate
                text: qsTr("更新")
                leftIconVisible: true
                leftIconUrl: "qrc:/qml/images/dl_model.svg"
                leftIconWidth: 14
                leftIconHeight: 14
                font.pixelSize: XWStyle.fontSmall
            }
        }
        Text {
            width: parent.width
            text: "Description:"
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.disabledTextColor
        }
        // The catalogue's description: its own lines kept, a few of them at most.
        Text {
            objectName: "downloadDescription"
            width: parent.width
            text: App.XWShownText.paragraph(root.description)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 8
            elide: Text.ElideRight
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.mainTextColor
        }
    }
}
