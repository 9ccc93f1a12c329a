import QtQuick
import QtQuick.Controls.Basic
import "../component"

// Picks a colour from a picture of the target item: a click grabs the target and shows it in a
// popup, where a round cursor (pressed or dragged) samples the pixel under its centre.
// "選択" ends with the cursor's colour, "キャンセル" with canceled().
XWIconButton {
    id: root

    property Item target: parent
    property QtObject cpp: null
    property var image: null
    property color cursorColor: "transparent"
    readonly property alias popup: popup
    readonly property alias picture: picture
    readonly property alias cursor: cursor

    signal selectedColorChanged(color color)
    signal canceled()

    // The colour under the cursor's centre, in the target's pixels (clamped by grab).
    function sample() {
        if (!image || !cpp || picture.paintedWidth <= 0 || picture.paintedHeight <= 0)
            return
        const cx = cursor.x + cursor.width / 2
        const cy = cursor.y + cursor.height / 2
        const x = Math.floor(cx / picture.paintedWidth * image.width)
        const y = Math.floor(cy / picture.paintedHeight * image.height)
        cursorColor = cpp.grab(image.image, x, y)
        selectedColorChanged(cursorColor)
    }
    function placeCursor(x, y) {
        cursor.x = Math.max(0, Math.min(picture.paintedWidth, x)) - cursor.width / 2
        cursor.y = Math.max(0, Math.min(picture.paintedHeight, y)) - cursor.height / 2
        sample()
    }

    width: 18
    height: 17
    imageWidth: 18
    imageHeight: 17
    imageSource: "qrc:/qml/images/eye-dropper-solid.svg"

    onClicked: {
        if (!target)
            return
        target.grabToImage(result => {
            root.image = {image: result.image, url: result.url, width: target.width, height: target.height}
            picture.source = result.url
            popup.open()
            root.placeCursor(picture.paintedWidth / 2, picture.paintedHeight / 2)
        })
    }

    Popup {
        id: popup
        objectName: "eyedropperPopup"
        width: 300
        height: picture.height + footer.height
        modal: true
        padding: 0
        background: Rectangle {
            color: XWStyle.popupColor
            border.width: 1
            border.color: XWStyle.popupBorderColor
        }
        Image {
            id: picture
            objectName: "picture"
            width: 300
            height: root.image && root.image.width > 0 ? 300 * root.image.height / root.image.width : 0
            fillMode: Image.PreserveAspectFit
            cache: false
            MouseArea {
                anchors.fill: parent
                onPressed: (mouse) => root.placeCursor(mouse.x, mouse.y)
                onPositionChanged: (mouse) => root.placeCursor(mouse.x, mouse.y)
            }
            Rectangle {
                id: cursor
                objectName: "cursor"
                width: 14
                height: 14
                radius: 7
                color: Qt.rgba(1, 1, 1, 0.5)
                border.width: 1
                border.color: "black"
            }
        }
        XWFooterButtonBox {
            id: footer
            anchors.top: picture.bottom
            width: parent.width
            height: 60
            cancelButton.text: qsTr("キャンセル")
            acceptButton.text: qsTr("選択")
        }
        Connections {
            target: footer.cancelButton
            function onClicked() {
                popup.close()
                root.canceled()
            }
        }
        Connections {
            target: footer.acceptButton
            function onClicked() {
                popup.close()
                root.selectedColorChanged(root.cursorColor)
            }
        }
    }
}
