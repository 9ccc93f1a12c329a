import QtQuick
import QtQuick.Layouts
import "../component"

// The layout of the expressions-and-motions list: the header with the menu, then one scrolled
// column of the expression cards (after their clear command) with the create and load buttons,
// and the motion cards (after their clear and stop commands) with the load button; the editor
// panel lies over all of it while open.
Item {
    id: root

    property var motionContext: null
    property var expressionContext: null
    // The lists make their cards only while the window shows.
    property bool shown: true
    property bool onlyShortcut: false
    property bool backgroundHotkeyEnabled: false

    signal expressionSelected(int index, var row)
    signal motionSelected(int index, var row)
    signal expressionEditRequested(int index, var row)
    signal removeRequested(string path, string name, bool isMotion)
    signal clearExpressionsSelected()
    signal clearMotionSelected()
    signal stopMotionSelected()

    property alias header: header
    property alias menuButton: menuButton
    property alias menu: menu
    property alias expandAllItem: expandAllItem
    property alias foldAllItem: foldAllItem
    property alias backgroundHotkeyItem: backgroundHotkeyItem
    property alias onlyShortcutItem: onlyShortcutItem
    property alias viaDefaultItem: viaDefaultItem
    property alias flick: flick
    property alias expressionClearCard: expressionClearCard
    property alias expressionCards: expressionCards
    property alias createExpressionButton: createExpressionButton
    property alias loadExpressionButton: loadExpressionButton
    property alias motionClearCard: motionClearCard
    property alias motionStopCard: motionStopCard
    property alias motionCards: motionCards
    property alias loadMotionButton: loadMotionButton
    property alias editorPanel: editorPanel
    property alias dropArea: dropArea

    implicitWidth: 520
    implicitHeight: 600

    Rectangle {
        anchors.fill: parent
        color: XWStyle.backgroundColor
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
    }

    Rectangle {
        id: header
        width: parent.width
        height: 40
        color: XWStyle.headerColor

        XWIconButton {
            id: menuButton
            objectName: "menuButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 6
            imageSource: "qrc:/qml/images/more_menu.svg"
            imageWidth: 16
            imageHeight: 16
        }

        XWMenu {
            id: menu
            objectName: "listMenu"
            x: menuButton.x + menuButton.width - width
            y: menuButton.y + menuButton.height + 4
            XWMenuItem { id: expandAllItem; objectName: "expandAllItem"; text: qsTr("全て展開") }
            XWMenuItem { id: foldAllItem; objectName: "foldAllItem"; text: qsTr("全て閉じる") }
            XWMenuSeparator {}
            XWMenuItem {
                id: backgroundHotkeyItem
                objectName: "backgroundHotkeyItem"
                checkable: true
                text: qsTr("画面非アクティブ時にショートカットを有効にする")
            }
            XWMenuItem {
                id: onlyShortcutItem
                objectName: "onlyShortcutItem"
                checkable: true
                text: qsTr("ショートカット設定済みのみ表示")
            }
            XWMenuSeparator {}
            XWMenuItem {
                id: viaDefaultItem
                objectName: "viaDefaultItem"
                checkable: true
                text: qsTr("表情切替時デフォルト状態を経由する")
            }
        }
    }

    XWFlickable {
        id: flick
        objectName: "listFlickable"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height
        clip: true

        Column {
            id: column
            x: 30
            width: flick.width - 60
            spacing: 8

            Item { width: 1; height: 12 }

            XWDashLine {
                width: column.width
                text: qsTr("表情")
            }

            MotionPanel {
                id: expressionClearCard
                objectName: "expressionClearCard"
                width: column.width
                type: MotionPanel.Common
                displayName: qsTr("表情クリア")
                cpp: root.expressionContext ? root.expressionContext.clearKeyItem : null
                backgroundHotkeyEnabled: root.backgroundHotkeyEnabled
                visible: !root.onlyShortcut || key !== ""
                onSelected: root.clearExpressionsSelected()
            }

            Column {
                objectName: "expressionList"
                width: column.width
                spacing: 8

                Repeater {
                    id: expressionCards
                    objectName: "expressionCards"
                    model: root.shown && root.expressionContext ? root.expressionContext.expressions : null
                    delegate: MotionPanel {
                        required property var model
                        required property int index
                        width: column.width
                        type: MotionPanel.Expression
                        cpp: model
                        displayName: model.displayName
                        running: model.expActive
                        canRemove: model.modelJsonIndex < 0
                        backgroundHotkeyEnabled: root.backgroundHotkeyEnabled
                        visible: !root.onlyShortcut || key !== ""
                        onSelected: root.expressionSelected(index, model)
                        onEditRequested: root.expressionEditRequested(index, model)
                        onRemoveRequested: root.removeRequested(model.path, model.displayName, false)
                    }
                }
            }

            XWDashFrameButton {
                id: createExpressionButton
                objectName: "createExpressionButton"
                width: column.width
                height: 44
                plusVisible: false
                XWText {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: qsTr("新規表情作成/カスタムモデル新規編集")
                }
            }
            XWDashFrameButton {
                id: loadExpressionButton
                objectName: "loadExpressionButton"
                width: column.width
                height: 44
                plusVisible: false
                XWText {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: qsTr("表情データ読み込み")
                }
            }

            Item { width: 1; height: 4 }

            XWDashLine {
                width: column.width
                text: qsTr("モーション")
            }

            MotionPanel {
                id: motionClearCard
                objectName: "motionClearCard"
                width: column.width
                type: MotionPanel.Common
                displayName: qsTr("モーションクリア")
                cpp: root.motionContext ? root.motionContext.clearKeyItem : null
                backgroundHotkeyEnabled: root.backgroundHotkeyEnabled
                visible: !root.onlyShortcut || key !== ""
                onSelected: root.clearMotionSelected()
            }
            MotionPanel {
                id: motionStopCard
                objectName: "motionStopCard"
                width: column.width
                type: MotionPanel.Common
                displayName: qsTr("モーション停止")
                cpp: root.motionContext ? root.motionContext.stopKeyItem : null
                backgroundHotkeyEnabled: root.backgroundHotkeyEnabled
                visible: !root.onlyShortcut || key !== ""
                onSelected: root.stopMotionSelected()
            }

            Column {
                objectName: "motionList"
                width: column.width
                spacing: 8

                Repeater {
                    id: motionCards
                    objectName: "motionCards"
                    model: root.shown && root.motionContext ? root.motionContext.motions : null
                    delegate: MotionPanel {
                        required property var model
                        required property int index
                        width: column.width
                        type: MotionPanel.Motion
                        cpp: model
                        displayName: model.displayName
                        running: model.mtnRunning
                        millisec: model.duration
                        loops: model.loopCount
                        canRemove: model.modelJsonIndex < 0
                        backgroundHotkeyEnabled: root.backgroundHotkeyEnabled
                        visible: !root.onlyShortcut || key !== ""
                        onSelected: root.motionSelected(index, model)
                        onRemoveRequested: root.removeRequested(model.path, model.displayName, true)
                    }
                }
            }

            XWDashFrameButton {
                id: loadMotionButton
                objectName: "loadMotionButton"
                width: column.width
                height: 44
                plusVisible: false
                XWText {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: qsTr("モーションデータ読み込み")
                }
            }

            Item { width: 1; height: 12 }
        }
    }

    EditorPanel {
        id: editorPanel
        objectName: "editorPanel"
        anchors.fill: parent
        editor: root.expressionContext ? root.expressionContext.editor : null
    }
}
