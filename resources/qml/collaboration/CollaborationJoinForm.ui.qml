import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The join window's layout: create or join, the room id or the server, the user name, what is
// sent (the model or the tracking) with its choice, and the footer buttons.
Item {
    id: root

    property bool createRoom: false
    property bool busy: false
    property bool sendModel: true
    property bool roomIdInvalid: false
    property bool userNameMissing: false
    property bool sourceMissing: false
    property int maxUserName: 16
    property bool aiModelExcluded: false
    property int sendModelIndex: -1

    readonly property alias createRadio: createRadio
    readonly property alias joinRadio: joinRadio
    readonly property alias helpButton: helpButton
    readonly property alias roomIdField: roomIdField
    readonly property alias roomIdEyeButton: roomIdEyeButton
    readonly property alias pasteMenu: pasteMenu
    readonly property alias pasteItem: pasteItem
    readonly property alias regionComboBox: regionComboBox
    readonly property alias userNameField: userNameField
    readonly property alias sendModelRadio: sendModelRadio
    readonly property alias modelComboBox: modelComboBox
    readonly property alias sendTrackingRadio: sendTrackingRadio
    readonly property alias sourceComboBox: sourceComboBox
    readonly property alias footer: footer
    readonly property var joinButton: footer.acceptButton
    readonly property var cancelButton: footer.cancelButton
    readonly property alias busyOverlay: busyOverlay

    implicitWidth: 406
    implicitHeight: column.implicitHeight + 2 * column.anchors.margins + footer.height

    component Label: XWText {
        Layout.fillWidth: true
        font.pixelSize: XWStyle.fontMedium
    }
    component Marker: XWText {
        Layout.fillWidth: true
        color: XWStyle.errorColor
        font.pixelSize: XWStyle.fontSmall
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }
    component Note: XWText {
        Layout.fillWidth: true
        color: XWStyle.noteTextColor
        font.pixelSize: XWStyle.fontSmall
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            XWRadioButton {
                id: createRadio
                objectName: "createRadio"
                text: qsTr("ルームを作る")
                checked: root.createRoom
            }
            XWRadioButton {
                id: joinRadio
                objectName: "joinRadio"
                text: qsTr("ルームに参加")
                checked: !root.createRoom
            }
            Item { Layout.fillWidth: true }
            XWHelpButton {
                id: helpButton
                objectName: "helpButton"
            }
        }

        Label {
            visible: !root.createRoom
            text: qsTr("ルームID")
        }
        RowLayout {
            visible: !root.createRoom
            Layout.fillWidth: true
            spacing: 8
            XWTextField {
                id: roomIdField
                objectName: "roomIdField"
                Layout.fillWidth: true
                placeholderText: ""
                echoMode: roomIdEyeButton.checked ? TextInput.Normal : TextInput.Password
                passwordCharacter: "*"

                XWMenu {
                    id: pasteMenu
                    objectName: "pasteMenu"
                    width: 120
                    XWMenuItem {
                        id: pasteItem
                        objectName: "pasteItem"
                        text: qsTr("ペースト")
                    }
                }
            }
            XWIconButton {
                id: roomIdEyeButton
                objectName: "roomIdEyeButton"
                property bool checked: false
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                imageSource: "qrc:/qml/images/icon/eye.svg"
                imageWidth: 18
                imageHeight: 18
                imageColor: checked ? XWStyle.lightThemeColor : XWStyle.menuIconColor
            }
        }
        Marker {
            objectName: "roomIdMarker"
            visible: !root.createRoom && root.roomIdInvalid
            text: qsTr("※ ルームIDが不正な値です")
        }

        Label {
            visible: root.createRoom
            text: qsTr("サーバー")
        }
        XWComboBox {
            id: regionComboBox
            objectName: "regionComboBox"
            visible: root.createRoom
            Layout.fillWidth: true
        }

        Label {
            text: qsTr("ユーザー名")
        }
        XWTextField {
            id: userNameField
            objectName: "userNameField"
            Layout.fillWidth: true
            placeholderText: ""
            background: Rectangle {
                implicitWidth: 100
                implicitHeight: 36
                radius: 8
                color: XWStyle.backgroundColor
                border.width: 1
                border.color: userNameField.text.length > root.maxUserName ? XWStyle.errorColor
                            : userNameField.activeFocus ? XWStyle.lightThemeColor : XWStyle.cardFrameColor
            }
        }
        Marker {
            objectName: "userNameLengthMarker"
            visible: userNameField.text.length > root.maxUserName
            text: qsTr("※ ユーザー名は16文字以内である必要があります")
        }
        Marker {
            objectName: "userNameMarker"
            visible: root.userNameMissing
            text: qsTr("※ ユーザー名が設定されていません")
        }

        XWRadioButton {
            id: sendModelRadio
            objectName: "sendModelRadio"
            text: qsTr("モデルデータ送信")
            checked: root.sendModel
            enabled: root.sendModelIndex >= 0
        }
        Note {
            textFormat: Text.StyledText
            text: qsTr("コラボ相手にモデルとそのパラメータデータを送信します<br>（退出時に、送信したモデルデータは削除されます）")
        }
        Label {
            text: qsTr("モデルを選択")
        }
        XWComboBox {
            id: modelComboBox
            objectName: "modelComboBox"
            Layout.fillWidth: true
            enabled: root.sendModel && count > 0
        }
        Marker {
            objectName: "noModelNote"
            visible: root.sendModelIndex < 0
            text: qsTr("※ 送信できるモデルがありません")
        }
        Marker {
            objectName: "aiModelNote"
            visible: root.aiModelExcluded
            text: qsTr("※ AIモデルはコラボ機能で送信することはできません")
        }

        XWRadioButton {
            id: sendTrackingRadio
            objectName: "sendTrackingRadio"
            text: qsTr("トラッキングデータ送信")
            checked: !root.sendModel
        }
        Note {
            textFormat: Text.StyledText
            text: qsTr("コラボ相手にカメラのトラッキングデータを送信します<br>（モデルは送信されず、コラボ相手がモデルを設定します）")
        }
        Label {
            text: qsTr("トラッキングを選択")
        }
        XWComboBox {
            id: sourceComboBox
            objectName: "sourceComboBox"
            Layout.fillWidth: true
            textRole: "name"
            enabled: !root.sendModel && count > 0
        }
        Marker {
            objectName: "sourceMarker"
            visible: root.sourceMissing
            text: qsTr("※ トラッキングが選択されていません")
        }
        Item { Layout.preferredHeight: 8 }
    }

    XWFooterButtonBox {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        acceptButton.objectName: "joinButton"
        acceptButton.text: root.createRoom ? qsTr("ルーム作成") : qsTr("参加する")
        acceptButton.enabled: !(root.sendModel && root.sendModelIndex < 0)
        cancelButton.objectName: "cancelButton"
    }

    XWBusyOverlay {
        id: busyOverlay
        objectName: "busyOverlay"
        visible: root.busy
        blockClick: true
    }
}
