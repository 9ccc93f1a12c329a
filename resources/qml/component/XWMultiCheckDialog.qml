import QtQuick
import QtQuick.Layouts

// Asks about several items at once, each with its own box. The buttons only answer; the caller
// closes the window.
Window {
    id: root

    property bool acceptVisible: true
    property bool rejectVisible: true
    property bool cancelVisible: true
    property string acceptText: qsTr("はい")
    property string rejectText: qsTr("いいえ")
    property string cancelText: qsTr("キャンセル")
    property string mainText: qsTr("ユーザへのメッセージ")
    property bool mainIconVisible: true
    property bool error: false
    property var items: ["AAA", "BBB", "CCC"]
    property var tooltips: []
    property var checkList: []

    signal accepted()
    signal rejected()
    signal canceled()

    title: "Title"
    flags: Qt.Dialog
    width: 446
    height: 409
    color: XWStyle.backgroundColor

    Component.onCompleted: checkList = items.map(function () { return true })

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 100
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            spacing: 24
            XWSVGImage {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                visible: root.mainIconVisible
                source: root.error ? "qrc:/qml/images/icon/error.svg" : "qrc:/qml/images/icon/warning.svg"
                color: root.error ? XWStyle.errorColor : XWStyle.warningColor
            }
            XWText {
                Layout.fillWidth: true
                text: root.mainText
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
        }

        XWListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 20
            model: root.items
            delegate: Item {
                id: row
                required property int index
                required property string modelData
                width: list.width
                height: 30
                XWCheckBox {
                    objectName: "itemBox" + row.index
                    height: 30
                    width: parent.width
                    text: row.modelData
                    checked: root.checkList[row.index] !== false
                    onToggled: {
                        const list = root.checkList.slice()
                        list[row.index] = checked
                        root.checkList = list
                        console.info("check", checked, row.index)
                    }
                }
                MouseArea {
                    id: tipArea
                    anchors.right: parent.right
                    width: parent.width / 2
                    height: parent.height
                    acceptedButtons: Qt.NoButton
                    hoverEnabled: true
                }
                XWToolTip {
                    text: root.tooltips[row.index] ?? ""
                    delay: 2000
                    visible: tipArea.containsMouse && text !== ""
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 84
            color: XWStyle.footerColor
            Row {
                anchors.centerIn: parent
                spacing: 32
                XWButton {
                    objectName: "cancelButton"
                    visible: root.cancelVisible
                    text: root.cancelText
                    height: 43
                    radius: 12
                    onClicked: root.canceled()
                }
                XWButton {
                    objectName: "rejectButton"
                    visible: root.rejectVisible
                    text: root.rejectText
                    height: 43
                    radius: 12
                    onClicked: root.rejected()
                }
                XWButton {
                    objectName: "acceptButton"
                    visible: root.acceptVisible
                    text: root.acceptText
                    height: 43
                    radius: 12
                    mainColor: XWStyle.themeColor
                    borderColor: XWStyle.themeColor
                    textColor: XWStyle.mainTextColor
                    hoveredMainColor: XWStyle.medThemeColor
                    hoveredBorderColor: XWStyle.medThemeColor
                    hoveredTextColor: XWStyle.mainTextColor
                    onClicked: root.accepted()
                }
            }
        }
    }

    // A notice goes with the window it belongs to: it never stays behind, attached to a window
    // that was closed.
    Connections {
        target: root.transientParent
        function onVisibleChanged() {
            if (root.visible && root.transientParent && !root.transientParent.visible)
                root.close()
        }
    }
}
