import QtQuick
import QtQuick.Controls.Basic
import "../component"

// A labelled colour swatch (a checkerboard shows through transparency). A click opens the
// colour picker in a popup; the colour follows the picker live, "変更" keeps it and any other
// way of closing puts back the colour from before.
Item {
    id: root

    property string name: qsTr("カラー")
    property alias color: picker.color
    property alias opacityEnabled: picker.opacityEnabled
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
            // Centred over the window.
            const window = root.Window.window
            if (window) {
                const place = root.mapFromItem(null, (window.width - width) / 2, (window.height - height) / 2)
                x = place.x
                y = place.y
            }
            root.lastColor = picker.color
            root.colorPickerAccepted = false
        }
        onClosed: if (!root.colorPickerAccepted) picker.color = root.lastColor

        XWColorPicker {
            id: picker
            objectName: "picker"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            color: "#ffffffff"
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
