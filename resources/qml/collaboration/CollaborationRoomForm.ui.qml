import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"
import "../camera"

// The room window's layout: the room id to share with its copy and eye buttons, the list of
// users (this user first, with the tracking source) and the leave button.
Item {
    id: root

    property string shareableRoomId: ""
    property bool roomIdMasked: true
    property bool roomTransformLock: false
    property string localName: ""
    property string localToolTip: ""
    property bool sourceButtonVisible: false
    property bool sourceIsMobile: false
    property var userModel: null
    property var sourceModel: null
    property int sourceIndex: -1

    readonly property alias roomIdField: roomIdField
    readonly property alias copyButton: copyButton
    readonly property alias copiedText: copiedText
    readonly property alias eyeButton: eyeButton
    readonly property alias helpButton: helpButton
    readonly property alias allLockButton: allLockButton
    readonly property alias localNameText: localNameText
    readonly property alias sourceButton: sourceButton
    readonly property alias sourceMenu: sourceMenu
    readonly property alias cameraList: cameraList
    readonly property alias userRepeater: userRepeater
    readonly property alias leaveButton: leaveButton

    implicitWidth: 406
    implicitHeight: 384

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            XWText {
                Layout.fillWidth: true
                text: qsTr("ルームID")
            }
            XWHelpButton {
                id: helpButton
                objectName: "helpButton"
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            XWTextField {
                id: roomIdField
                objectName: "roomIdField"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                placeholderText: ""
                rightPadding: copyButton.width + 8
                text: root.shareableRoomId
                echoMode: root.roomIdMasked ? TextInput.Password : TextInput.Normal
                passwordCharacter: "*"

                XWIconButton {
                    id: copyButton
                    objectName: "copyButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    imageSource: "qrc:/qml/images/icon/copy.svg"
                    imageWidth: 16
                    imageHeight: 16
                }
                Rectangle {
                    id: copiedText
                    objectName: "copiedText"
                    anchors.fill: parent
                    radius: 8
                    color: XWStyle.popupColor
                    opacity: 0
                    visible: opacity > 0
                    XWText {
                        anchors.centerIn: parent
                        text: qsTr("コピーしました")
                    }
                }
            }
            XWIconButton {
                id: eyeButton
                objectName: "eyeButton"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                imageSource: "qrc:/qml/images/icon/eye.svg"
                imageWidth: 18
                imageHeight: 18
                imageColor: root.roomIdMasked ? XWStyle.menuIconColor : XWStyle.lightThemeColor
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            XWIconButton {
                id: allLockButton
                objectName: "allLockButton"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                Layout.leftMargin: 8
                imageSource: "qrc:/qml/images/icon/lock.svg"
                imageWidth: 16
                imageHeight: 16
                opacity: root.roomTransformLock ? 1 : 0.25
                XWToolTip {
                    visible: allLockButton.hovered
                    text: qsTr("モデル移動の同期") + qsTr("(全体)") + "：" + (root.roomTransformLock ? qsTr("オン") : qsTr("オフ"))
                }
            }
            XWText {
                Layout.fillWidth: true
                text: qsTr("ユーザー名")
                color: XWStyle.noteTextColor
            }
        }

        XWFlickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: users.implicitHeight
            clip: true

            Column {
                id: users
                width: parent.width

                Item {
                    objectName: "localRow"
                    width: users.width
                    height: 40
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 44
                        anchors.rightMargin: 8
                        spacing: 8
                        XWLineText {
                            id: localNameText
                            objectName: "localNameText"
                            Layout.fillWidth: true
                            raw: root.localName
                            HoverHandler { id: localHover }
                            XWToolTip {
                                visible: localHover.hovered
                                delay: 1000
                                timeout: 5000
                                text: root.localToolTip
                                textFormat: Text.PlainText
                            }
                        }
                        XWIconButton {
                            id: sourceButton
                            objectName: "sourceButton"
                            Layout.preferredWidth: 30
                            Layout.preferredHeight: 30
                            visible: root.sourceButtonVisible
                            arrowVisible: true
                            imageSource: root.sourceIsMobile ? "qrc:/qml/images/icon/phone.svg" : "qrc:/qml/images/icon/webcam.svg"
                            imageWidth: 16
                            imageHeight: 16

                            XWMenu {
                                id: sourceMenu
                                objectName: "sourceMenu"
                                y: sourceButton.height
                                CameraList {
                                    id: cameraList
                                    objectName: "cameraList"
                                    width: 260
                                    height: Math.min(contentHeight, 240)
                                    cameraNames: root.sourceModel
                                    currentIndex: root.sourceIndex
                                }
                            }
                        }
                    }
                }
                Repeater {
                    id: userRepeater
                    model: root.userModel
                }
            }
        }

        XWButton {
            id: leaveButton
            objectName: "leaveButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            radius: 12
            text: qsTr("コラボルームからの退出")
        }
    }
}
