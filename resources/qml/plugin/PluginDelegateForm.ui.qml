import QtQuick
import "../component"

// One installed plug-in as a card, folded at first: its switch, icon, name and launch button
// above; why it cannot start, where its program lies, its developer, versions and removal below.
XWFoldablePanel {
    id: root

    property string pluginName
    property string pluginIcon
    property string pluginDeveloper
    property string pluginVersion
    property string apiVersion
    property bool pluginEnabled: false
    property bool pluginConnected: false
    property string programPath
    property bool hasProgramPath: false
    property bool existsProgramFile: false
    property bool checksumVerified: false
    property bool autoStart: false
    // Not approved yet: any program on this machine can register, so a registration is marked
    // as new until the user approves it.
    property bool pluginNew: false
    property bool listening: false
    property bool coolingDown: false
    readonly property bool changedProgram: hasProgramPath && !checksumVerified

    property alias enableSwitch: enableSwitch
    property alias launchButton: launchButton
    property alias openFolderButton: openFolderButton
    property alias autoStartCheckBox: autoStartCheckBox
    property alias removeButton: removeButton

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

            PluginSwitch {
                id: enableSwitch
                objectName: "enableSwitch"
                anchors.verticalCenter: parent.verticalCenter
                checked: root.pluginEnabled
                connected: root.pluginConnected
            }
            Item {
                width: 32
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                Image {
                    objectName: "pluginIcon"
                    anchors.fill: parent
                    visible: root.pluginIcon !== ""
                    source: root.pluginIcon !== "" ? "image://livecore/" + root.pluginIcon : ""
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
                objectName: "pluginName"
                // Leaves the mark of a new registration its room before the launch button.
                width: root.pluginNew ? 160 - newMark.width - parent.spacing : 160
                anchors.verticalCenter: parent.verticalCenter
                raw: root.pluginName
                font.pixelSize: XWStyle.fontMedium
                color: XWStyle.mainTextColor
            }
            XWNewBadge {
                id: newMark
                objectName: "newRegistration"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.pluginNew
            }
            XWSVGImage {
                objectName: "changedWarning"
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                visible: root.changedProgram
                source: "qrc:/qml/images/exclamation-circle-solid.svg"
                color: XWStyle.warningColor
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            XWButton {
                id: launchButton
                objectName: "launchButton"
                width: 88
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                visible: root.hasProgramPath
                enabled: !root.coolingDown && root.checksumVerified && root.listening
                text: qsTr("起動")
                font.pixelSize: XWStyle.fontSmall
            }
            XWSVGImage {
                objectName: "foldToggle"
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

        Row {
            objectName: "changedNotice"
            visible: root.changedProgram
            spacing: 8
            XWSVGImage {
                width: 18
                height: 18
                source: "qrc:/qml/images/exclamation-circle-solid.svg"
                color: XWStyle.warningColor
            }
            Text {
                width: root.width - 70
                text: qsTr("プラグインが変更されたため起動できません。<br>手動で再接続してください。<br>改善しない場合は削除してから再接続してください。")
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.warningColor
            }
        }
        Row {
            visible: root.hasProgramPath
            spacing: 8
            Text {
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                text: "App Path:"
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.disabledTextColor
            }
            XWLineText {
                width: root.width - 250
                anchors.verticalCenter: parent.verticalCenter
                raw: root.programPath
                elide: Text.ElideMiddle
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
            XWButton {
                id: openFolderButton
                objectName: "openFolderButton"
                width: 110
                height: 24
                enabled: root.existsProgramFile
                text: qsTr("フォルダを開く")
                font.pixelSize: XWStyle.fontSmall
            }
        }
        Row {
            spacing: 8
            Text {
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                text: "Developer:"
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.disabledTextColor
            }
            XWLineText {
                width: root.width - 250
                anchors.verticalCenter: parent.verticalCenter
                objectName: "pluginDeveloper"
                raw: root.pluginDeveloper
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
            XWCheckBox {
                id: autoStartCheckBox
                objectName: "autoStartCheckBox"
                visible: root.hasProgramPath
                checked: root.autoStart
                text: qsTr("自動起動")
            }
        }
        Row {
            spacing: 8
            Text {
                width: 90
                text: "Version:"
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.disabledTextColor
            }
            XWLineText {
                objectName: "pluginVersion"
                width: root.width - 130
                raw: root.pluginVersion
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
        }
        Item {
            width: parent.width
            height: 24
            Text {
                width: 90
                anchors.verticalCenter: parent.verticalCenter
                text: "API Version:"
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.disabledTextColor
            }
            XWLineText {
                objectName: "apiVersion"
                x: 98
                width: parent.width - 98 - 88
                anchors.verticalCenter: parent.verticalCenter
                raw: root.apiVersion
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
            XWButton {
                id: removeButton
                objectName: "removeButton"
                anchors.right: parent.right
                width: 80
                height: 24
                text: qsTr("削除")
                font.pixelSize: XWStyle.fontSmall
            }
        }
    }
}
