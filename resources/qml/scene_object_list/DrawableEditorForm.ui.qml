import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"
import "detail"

// The drawable editor's layout: header with search toggle and menu, the two tabs, the search
// field, the column header's bulk controls, the part tree or the filtered drawable list, the
// footer and the colour popup.
Item {
    id: root

    property alias title: titleText
    property alias searchToggle: searchToggle
    property alias menuButton: menuButton
    property alias editorMenu: editorMenu
    property alias resetMenuItem: resetMenuItem
    property alias hiddenSearchMenuItem: hiddenSearchMenuItem
    property alias partsTab: partsTab
    property alias drawablesTab: drawablesTab
    property alias searchField: searchField
    property alias allVisibleButton: allVisibleButton
    property alias allAttachButton: allAttachButton
    property alias allColorButton: allColorButton
    property alias pages: pages
    property alias treeView: treeView
    property alias listView: listView
    property alias cancelButton: cancelButton
    property alias acceptButton: acceptButton
    property alias colorPopup: colorPopup
    property alias colorPicker: colorPicker
    property alias removeSearchMenu: removeSearchMenu
    property alias removeSearchMenuItem: removeSearchMenuItem

    implicitWidth: 400
    implicitHeight: 500

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: XWStyle.cardColor
        border.width: 1
        border.color: XWStyle.cardFrameColor
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 47
            XWText {
                id: titleText
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("アートメッシュ編集")
                font.bold: true
            }
            XWIconButton {
                id: searchToggle
                objectName: "searchToggle"
                anchors.right: menuButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                imageSource: "qrc:/qml/images/icon/search.svg"
                imageWidth: 14
                imageHeight: 14
                visible: drawablesTab.checked
            }
            XWIconButton {
                id: menuButton
                objectName: "editorMenuButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                imageSource: "qrc:/qml/images/more_menu.svg"
                imageWidth: 14
                imageHeight: 14
            }
            XWMenu {
                id: editorMenu
                x: menuButton.x + menuButton.width - width
                y: menuButton.y + menuButton.height + 4
                XWMenuItem {
                    id: resetMenuItem
                    objectName: "resetMenuItem"
                    text: qsTr("リセット")
                }
                XWMenuItem {
                    id: hiddenSearchMenuItem
                    objectName: "hiddenSearchMenuItem"
                    text: qsTr("非表示のアートメッシュを検索")
                    enabled: drawablesTab.checked
                }
            }
        }

        Row {
            Layout.leftMargin: 16
            Layout.preferredHeight: 36
            ButtonGroup { id: tabs }
            XWRadioButton {
                id: partsTab
                objectName: "partsTab"
                width: 120
                height: 36
                text: qsTr("パーツ")
                checked: true
                ButtonGroup.group: tabs
            }
            XWRadioButton {
                id: drawablesTab
                objectName: "drawablesTab"
                width: 120
                height: 36
                text: qsTr("アートメッシュ")
                ButtonGroup.group: tabs
            }
        }

        XWSearchTextField {
            id: searchField
            objectName: "drawableSearchField"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            placeholderText: qsTr("アートメッシュを選択して検索")
            visible: false
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            Layout.topMargin: 4
            color: XWStyle.headerColor
            Row {
                height: parent.height
                VisibleIconButton {
                    id: allVisibleButton
                    objectName: "allVisibleButton"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor }
                Item {
                    width: 27
                    height: parent.height
                    ItemAttachLockButton {
                        id: allAttachButton
                        objectName: "allAttachButton"
                        anchors.centerIn: parent
                        XWToolTip {
                            visible: allAttachHover.hovered
                            text: qsTr("アイテムの接着可能を変更")
                        }
                        HoverHandler { id: allAttachHover }
                    }
                }
                Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor }
                ColorPickerButton {
                    id: allColorButton
                    objectName: "allColorButton"
                    anchors.verticalCenter: parent.verticalCenter
                    mainColor: "red"
                    subColor: "darkRed"
                    XWToolTip {
                        visible: allColorHover.hovered
                        text: qsTr("乗算/スクリーン色を変更")
                    }
                    HoverHandler { id: allColorHover }
                }
            }
        }

        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: drawablesTab.checked ? 1 : 0
            XWTreeView {
                id: treeView
                objectName: "partTreeView"
            }
            XWListView {
                id: listView
                objectName: "drawableListView"
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 90
            Row {
                anchors.centerIn: parent
                spacing: 16
                XWButton {
                    id: cancelButton
                    objectName: "editorCancelButton"
                    width: 140
                    height: 44
                    text: qsTr("キャンセル")
                }
                XWButton {
                    id: acceptButton
                    objectName: "editorAcceptButton"
                    width: 140
                    height: 44
                    text: qsTr("確定")
                }
            }
        }
    }

    XWMenu {
        id: removeSearchMenu
        XWMenuItem {
            id: removeSearchMenuItem
            objectName: "removeSearchMenuItem"
            text: qsTr("検索解除")
        }
    }

    XWPopup {
        id: colorPopup
        objectName: "drawableColorPopup"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        modal: true
        dim: true
        padding: 0
        width: colorPicker.implicitWidth
        height: colorPicker.implicitHeight
        MorvexSdkColorPicker {
            id: colorPicker
            anchors.fill: parent
        }
    }
}
