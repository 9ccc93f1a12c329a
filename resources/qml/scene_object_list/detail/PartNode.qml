import QtQuick
import "../../component"

// A row of the drawable editor's part tree: the switches and colour button of a node (shown
// only where they apply and the node is not half on), the expand indicator and the name.
Rectangle {
    id: root

    property string name: ""
    property int visibleState: Qt.Checked
    property int attachState: Qt.Checked
    property var mainColor: undefined
    property var subColor: undefined
    property var lineColor: undefined
    property bool isPart: false
    property bool isOffscreen: false
    property bool hasChildNodes: false
    property bool isExpanded: false
    property int level: 0
    property bool current: false
    property bool editingItem: false
    // A part without children has nothing to switch.
    readonly property bool editable: !isPart || hasChildNodes

    signal visibleClicked()
    signal attachClicked()
    signal colorClicked()
    signal indicatorTapped()

    implicitWidth: 300
    implicitHeight: 48
    color: XWStyle.cardColor

    Row {
        id: controls
        height: parent.height
        Item {
            width: 27
            height: parent.height
            VisibleIconButton {
                objectName: "nodeVisibleButton"
                anchors.centerIn: parent
                visible: root.editable && root.visibleState !== Qt.PartiallyChecked && !root.isOffscreen
                checked: root.visibleState === Qt.Checked
                onClicked: root.visibleClicked()
            }
            XWText {
                anchors.centerIn: parent
                visible: !(root.editable && root.visibleState !== Qt.PartiallyChecked && !root.isOffscreen)
                text: "-"
                color: XWStyle.disabledTextColor
            }
        }
        Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor }
        Item {
            width: 27
            height: parent.height
            visible: !root.editingItem
            ItemAttachLockButton {
                objectName: "nodeAttachButton"
                anchors.centerIn: parent
                visible: root.editable && root.attachState !== Qt.PartiallyChecked && !root.isOffscreen
                checked: root.attachState === Qt.Unchecked
                onClicked: root.attachClicked()
            }
            XWText {
                anchors.centerIn: parent
                visible: !(root.editable && root.attachState !== Qt.PartiallyChecked && !root.isOffscreen)
                text: "-"
                color: XWStyle.disabledTextColor
            }
        }
        Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor; visible: !root.editingItem }
        Item {
            width: 27
            height: parent.height
            ColorPickerButton {
                objectName: "nodeColorButton"
                anchors.centerIn: parent
                visible: root.editable
                mainColor: root.mainColor
                subColor: root.subColor
                lineColor: root.lineColor
                onClicked: root.colorClicked()
            }
            XWText {
                anchors.centerIn: parent
                visible: !root.editable
                text: "-"
                color: XWStyle.disabledTextColor
            }
        }
        Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor }
    }
    Item {
        id: nameArea
        anchors.left: controls.right
        anchors.right: parent.right
        height: parent.height
        XWText {
            id: indicator
            x: 5 + root.level * 20
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasChildNodes
            text: "▶"
            color: XWStyle.mainTextColor
            rotation: root.isExpanded ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: 100; easing.type: Easing.OutQuart } }
            TapHandler { onTapped: root.indicatorTapped() }
        }
        // From just after its arrow to the row's end, so that a long name elides there.
        XWText {
            anchors.left: parent.left
            anchors.leftMargin: 20 + root.level * 20 + 4
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.bold: root.current
            color: root.editable ? XWStyle.mainTextColor : XWStyle.disabledTextColor
        }
    }
}
