import QtQuick
import QtQuick.Controls.Basic
import "../component"

// A labelled colour swatch (a checkerboard shows through transparency). A click opens the
// colour picker in a popup; the colour follows the picker live, "変更" keeps it and any other
// way of closing puts back the colour from before. The picker is made when the popup first
// opens: every effect layer holds swatches like this one, most of them never opened, and a
// picker is some hundred items.
Item {
    id: root

    property string name: qsTr("カラー")
    property color color: "#ffffffff"
    property bool opacityEnabled: true
    property int radius: 8
    property color textColor: XWStyle.mainTextColor
    property alias popup: popup
    property color lastColor: "#00ffffff"
    property bool colorPickerAccepted: false

    width: 74
    height: 50

    XWText {
        id: label
        text: root.name
        color: root.textColor
        font.pixelSize: XWStyle.fontSmall
    }
    Item {
        id: swatch
        objectName: "swatch"
        anchors.top: label.bottom
        anchors.topMargin: 4
        width: 74
        height: 24
        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: "qrc:/qml/images/checkerboard-2x2.png"
            fillMode: Image.Tile
            smooth: false
        }
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: root.color
            border.width: 1
            border.color: XWStyle.cardFrameColor
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                root.forceActiveFocus()
                popup.open()
            }
        }
    }

    Popup {
        id: popup
        objectName: "colorPopup"
        width: 465
        height: 364
        modal: true
        dim: true
        padding: 0
        background: Rectangle {
            radius: 12
            color: XWStyle.popupColor
            border.width: 1
            border.color: XWStyle.popupBorderColor
        }
        onAboutToShow: {
            content.active = true
            // Centred over the window.
            const window = root.Window.window
            if (window) {
                const place = root.mapFromItem(null, (window.width - width) / 2, (window.height - height) / 2)
                x = place.x
                y = place.y
            }
            root.lastColor = root.color
            root.colorPickerAccepted = false
        }
        onClosed: if (!root.colorPickerAccepted) root.color = root.lastColor

        Loader {
            id: content
            anchors.fill: parent
            active: false
            sourceComponent: Item {
                XWColorPicker {
                    id: picker
                    objectName: "picker"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: footer.top
                    color: root.color
                    opacityEnabled: root.opacityEnabled
                    // The picker writes its own colour as the user edits it, which ends the
                    // binding above: the button's colour keeps reaching it through this one.
                    Binding { target: picker; property: "color"; value: root.color }
                    onColorChanged: if (!Qt.colorEqual(root.color, color)) root.color = color
                }
                XWFooterButtonBox {
                    id: footer
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    cancelButton.text: qsTr("キャンセル")
                    acceptButton.text: qsTr("変更")
                }
                Connections {
                    target: footer.cancelButton
                    function onClicked() { popup.close() }
                }
                Connections {
                    target: footer.acceptButton
                    function onClicked() {
                        root.colorPickerAccepted = true
                        popup.close()
                    }
                }
            }
        }
    }
}
