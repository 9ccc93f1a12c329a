import QtQuick
import QtQuick.Layouts
import "component"

// One saved scene: its name and shortcut in the header (a click applies it), and when unfolded
// its file, display name, shortcut, background flag, overwrite and delete.
Item {
    id: root

    // The list row: path, file, displayName, relativeFile, key, backgroundEnabled, duplicate.
    property var cpp
    property int rowIndex: -1
    readonly property string displayName: cpp ? cpp.displayName : ""
    property bool highlight: false
    property bool backgroundHotkeyEnabled: true
    property alias folded: panel.folded
    property alias headerArea: headerMouse
    property alias displayNameField: nameField
    property alias keySelector: selector
    property alias overwriteButton: overwrite
    property alias removeButton: remove
    property real dragStartY: 0

    signal applyRequested()
    signal editRequested()
    signal removeRequested()
    signal dropped(real y)

    implicitWidth: 320
    height: panel.height
    z: dragArea.drag.active || headerMouse.drag.active ? 10 : 0
    opacity: dragArea.drag.active || headerMouse.drag.active ? 0.7 : 1

    // The chips of a key text, with the symbols of macOS there.
    function chips(key) {
        if (!key)
            return []
        return XWFunctions.splitKeys(Qt.platform.os === "osx" ? XWFunctions.convertModifierToMacSymbol(key) : key)
    }

    function startDrag() { dragStartY = root.y }
    function endDrag(moved) { if (moved) root.dropped(root.y) }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        drag.target: root
        drag.axis: Drag.YAxis
        property bool moved: false
        onPressed: { moved = false; root.startDrag() }
        onPositionChanged: moved = true
        onReleased: root.endDrag(moved && drag.active)
    }

    XWFoldablePanel {
        id: panel
        width: parent.width
        folded: true
        border.color: root.highlight || headerMouse.pressed ? XWStyle.themeColor
                      : headerMouse.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor
        topPadding: 16
        bottomPadding: 16
        leftPadding: 24
        rightPadding: 24

        header: Item {
            width: panel.width
            height: 44

            MouseArea {
                id: headerMouse
                anchors.left: parent.left
                anchors.right: separator.left
                height: parent.height
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton
                drag.target: root
                drag.axis: Drag.YAxis
                property bool moved: false
                onPressed: { moved = false; root.startDrag() }
                onPositionChanged: if (pressed) moved = true
                onReleased: root.endDrag(moved && drag.active)
                onClicked: {
                    if (moved)
                        return
                    console.log("Select scene: " + root.displayName)
                    root.forceActiveFocus()
                    root.applyRequested()
                }
            }

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                XWText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, panel.width - 200)
                }
                Repeater {
                    objectName: "keyChips"
                    model: root.chips(root.cpp ? root.cpp.key : "")
                    delegate: Row {
                        required property string modelData
                        required property int index
                        spacing: 4
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        XWText {
                            visible: index > 0
                            text: "+"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Rectangle {
                            height: 24
                            radius: 8
                            width: chipText.implicitWidth + 16
                            color: XWStyle.shortcutBackColor
                            XWText {
                                id: chipText
                                anchors.centerIn: parent
                                text: modelData
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: separator
                anchors.right: foldButton.left
                width: 1
                height: parent.height
                color: XWStyle.cardFrameColor
            }
            XWIconButton {
                id: foldButton
                anchors.right: parent.right
                width: 44
                height: 44
                imageSource: "qrc:/qml/images/icon/expand.svg"
                imageWidth: 16
                imageHeight: 16
                imageRotation: panel.folded ? 0 : 180
                onClicked: panel.folded = !panel.folded
            }
        }

        contents: ColumnLayout {
            width: panel.width - 48
            spacing: 16

            ColumnLayout {
                spacing: 4
                XWText { text: qsTr("シーン") }
                XWText {
                    Layout.fillWidth: true
                    text: root.cpp ? root.cpp.relativeFile : ""
                    textFormat: Text.PlainText
                    color: XWStyle.noteTextColor
                    elide: Text.ElideLeft
                }
            }
            ColumnLayout {
                spacing: 4
                XWText { text: qsTr("表示名") }
                XWTextField {
                    id: nameField
                    Layout.fillWidth: true
                    text: root.displayName
                    onTextEdited: if (root.cpp) root.cpp.displayName = text
                }
            }
            ColumnLayout {
                spacing: 4
                XWText { text: qsTr("ショートカット") }
                RowLayout {
                    XWNativeKeySelector {
                        id: selector
                        Layout.fillWidth: true
                        keys: root.cpp ? root.cpp.key : ""
                        onSelected: (keys) => { if (root.cpp) root.cpp.key = keys }
                        XWInfoButton {
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !!(root.cpp && root.cpp.duplicate && root.cpp.key !== "")
                            imageSource: "qrc:/qml/images/icon/warning.svg"
                            imageColor: XWStyle.warningColor
                            text: qsTr("キーが重複しています")
                        }
                    }
                    XWIconButton {
                        width: 28
                        height: 28
                        imageSource: "qrc:/qml/images/icon/cross.svg"
                        imageWidth: 12
                        imageHeight: 12
                        onClicked: if (root.cpp) root.cpp.key = ""
                    }
                }
            }
            XWCheckBox {
                text: qsTr("画面非アクティブ時にショートカットを有効にする")
                enabled: root.backgroundHotkeyEnabled
                checked: !!(enabled && root.cpp && root.cpp.backgroundEnabled)
                onToggled: if (root.cpp) root.cpp.backgroundEnabled = !root.cpp.backgroundEnabled
            }
            XWDashLine { Layout.fillWidth: true }
            RowLayout {
                Layout.fillWidth: true
                XWButton {
                    id: overwrite
                    text: qsTr("シーンの上書き")
                    onClicked: root.editRequested()
                }
                Item { Layout.fillWidth: true }
                XWButton {
                    id: remove
                    text: qsTr("削除")
                    borderColor: XWStyle.removeButtonColor
                    textColor: XWStyle.removeButtonColor
                    hoveredBorderColor: XWStyle.removeButtonColor
                    hoveredTextColor: XWStyle.removeButtonColor
                    onClicked: root.removeRequested()
                }
            }
        }
    }
}
