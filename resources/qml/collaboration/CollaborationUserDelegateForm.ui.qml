import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// One other user's row in the room window: the placement lock, the name, the buttons that show
// the user's model and, while it is received, a bar with the download's progress.
Item {
    id: root

    property int userNo: -1
    property string userName: ""
    property bool loading: false
    property bool share: false
    property bool modelDisplayVisible: true
    property bool lockOn: false
    property real progressValue: 0

    readonly property alias lockButton: lockButton
    readonly property alias lockToolTip: lockToolTip
    readonly property alias nameText: nameText
    readonly property alias nameToolTip: nameToolTip
    readonly property alias displayButtons: displayButtons
    readonly property alias sameWindowButton: sameWindowButton
    readonly property alias newWindowButton: newWindowButton
    readonly property alias busyBar: busyBar
    readonly property alias progressBar: progressBar
    readonly property alias percentText: percentText

    implicitWidth: 370
    height: 40

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        XWIconButton {
            id: lockButton
            objectName: "lockButton"
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            imageSource: "qrc:/qml/images/icon/lock.svg"
            imageWidth: 16
            imageHeight: 16
            opacity: root.lockOn ? 1 : 0.25
            XWToolTip {
                id: lockToolTip
                visible: lockButton.hovered
                text: qsTr("モデル移動の同期") + "：" + (root.lockOn ? qsTr("オン") : qsTr("オフ"))
            }
        }
        // The name a participant chose, shown on one line of its own box.
        XWLineText {
            id: nameText
            objectName: "nameText"
            Layout.fillWidth: !displayButtons.visible
            Layout.preferredWidth: 100
            raw: root.userName
            HoverHandler { id: nameHover }
            XWToolTip {
                id: nameToolTip
                visible: nameHover.hovered
                text: "no:" + root.userNo
            }
        }
        Item {
            id: displayButtons
            objectName: "displayButtons"
            Layout.fillWidth: true
            Layout.maximumWidth: 280
            Layout.fillHeight: true
            visible: root.share && root.modelDisplayVisible
            readonly property bool textShown: width > 200

            Row {
                anchors.fill: parent
                spacing: 4
                XWButton {
                    id: sameWindowButton
                    objectName: "sameWindowButton"
                    width: (displayButtons.width - 4) / 2
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 8
                    textMargin: 8
                    text: displayButtons.textShown ? qsTr("同じウィンドウ") : ""
                    enabled: !root.loading
                }
                XWButton {
                    id: newWindowButton
                    objectName: "newWindowButton"
                    width: (displayButtons.width - 4) / 2
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 8
                    textMargin: 8
                    text: displayButtons.textShown ? qsTr("別ウィンドウ") : ""
                    enabled: !root.loading
                }
            }

            Rectangle {
                id: busyBar
                objectName: "busyBar"
                anchors.fill: parent
                visible: root.loading
                radius: 8
                color: XWStyle.popupColor

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    spacing: 6
                    XWSVGImage {
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                        source: "qrc:/qml/images/icon/download.svg"
                    }
                    ProgressBar {
                        id: progressBar
                        objectName: "progressBar"
                        Layout.fillWidth: true
                        from: 0
                        to: 1
                        value: root.progressValue
                    }
                    XWText {
                        id: percentText
                        objectName: "percentText"
                        text: (root.progressValue * 100).toFixed(0) + "%"
                        font.pixelSize: XWStyle.fontSmall
                    }
                }
                // The buttons under the bar take no click while the model comes in.
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                }
            }
        }
    }
}
