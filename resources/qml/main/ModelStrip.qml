import QtQuick
import "../component"
import XWContext as App

// The scene's models along the bottom of the stage, shown while there is more than one: a click
// selects (Ctrl adds, Shift selects a range), a right click offers removal, a sideways drag moves
// a model (and the other selected ones along with a selected one) to another place.
Item {
    id: root

    property var sceneModelCtx: null
    property bool locked: false
    readonly property var model: sceneModelCtx ? sceneModelCtx.list : null
    readonly property int count: list.count
    readonly property real contentWidth: list.count * 60
    // While a selected entry is dragged, every selected entry moves along by its offset.
    property bool selectionDragged: false
    property real selectionOffset: 0

    objectName: "modelStrip"
    visible: count > 1
    height: 66
    clip: contentWidth > width

    ListView {
        id: list
        objectName: "modelStripList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        interactive: root.contentWidth > root.width
        model: root.model
        delegate: Item {
            id: entry
            required property int index
            required property string iconSrc
            required property bool selected
            required property string userName
            required property bool isAiModel
            property real dragOffset: 0
            width: 60
            height: 66
            z: area.pressed ? 1 : 0

            Rectangle {
                id: frame
                objectName: "modelStripIcon"
                x: 4 + (root.selectionDragged && entry.selected ? root.selectionOffset : entry.dragOffset)
                y: 10
                width: 52
                height: 52
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: area.containsMouse || entry.selected ? XWStyle.lightThemeColor : "transparent"
                Image {
                    anchors.fill: parent
                    anchors.margins: 2
                    source: entry.iconSrc !== "" ? entry.iconSrc : "qrc:/qml/images/noimage.png"
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }
            }
            Rectangle {
                visible: entry.selected && !entry.isAiModel
                x: frame.x + 24
                y: 2
                width: 5
                height: 5
                radius: 2.5
                color: XWStyle.lightThemeColor
            }
            XWSVGImage {
                visible: entry.isAiModel
                x: frame.x + 18
                y: -4
                width: 16
                height: 16
                source: "qrc:/qml/images/main/robot.svg"
            }
            XWToolTip {
                visible: area.containsMouse && entry.userName !== ""
                text: App.XWShownText.line(entry.userName)
                textFormat: Text.PlainText
                y: -height - 4
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                property real pressX: 0
                property bool moved: false
                onPressed: (mouse) => { pressX = mouse.x; moved = false }
                onPositionChanged: (mouse) => {
                    if (!pressed || !(mouse.buttons & Qt.LeftButton))
                        return
                    entry.dragOffset = mouse.x - pressX
                    moved = moved || Math.abs(entry.dragOffset) > 4
                    if (entry.selected) {
                        root.selectionOffset = entry.dragOffset
                        root.selectionDragged = true
                    }
                }
                onReleased: (mouse) => {
                    if (mouse.button !== Qt.LeftButton)
                        return
                    root.selectionDragged = false
                    root.selectionOffset = 0
                    if (!root.sceneModelCtx) {
                        entry.dragOffset = 0
                        return
                    }
                    if (moved) {
                        const to = Math.max(0, Math.min(list.count - 1, Math.round((entry.x + entry.dragOffset) / 60)))
                        entry.dragOffset = 0
                        if (to !== entry.index)
                            root.sceneModelCtx.moveData(entry.index, to)
                        else
                            root.sceneModelCtx.reset()
                        return
                    }
                    entry.dragOffset = 0
                }
                onClicked: (mouse) => {
                    const ctx = root.sceneModelCtx
                    if (!ctx || moved)
                        return
                    if (mouse.button === Qt.RightButton) {
                        if (!entry.selected)
                            list.model.setData(list.model.index(entry.index, 0), true, Qt.UserRole + 2)
                        menu.x = 60 * entry.index + mouse.x + 10
                        menu.open()
                    } else if (mouse.modifiers & Qt.ControlModifier) {
                        ctx.selectAdditional(entry.index)
                    } else if (mouse.modifiers & Qt.ShiftModifier) {
                        ctx.selectRangeTo(entry.index)
                    } else {
                        list.model.setData(list.model.index(entry.index, 0), true, Qt.UserRole + 2)
                    }
                }
            }
        }
    }

    XWMenu {
        id: menu
        y: -implicitHeight
        XWMenuItem {
            text: qsTr("削除")
            enabled: !root.locked
            onClicked: {
                if (root.sceneModelCtx)
                    root.sceneModelCtx.removeSelectedModels()
                menu.close()
            }
        }
    }
}
