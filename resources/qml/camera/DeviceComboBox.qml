import QtQuick
import QtQuick.Controls.Basic
import "../component"

// A box that shows the chosen device and opens the device list under it.
ComboBox {
    id: root

    readonly property alias deviceList: list
    readonly property string selectedName: {
        const t = list.selectedType
        const i = list.selectedIndex
        const names = t === "webcam" ? list.webcamNames : t === "mobile" ? list.mobileNames
                    : t === "collab" ? list.collabNames : t === "mic" ? list.micNames
                    : t === "plugin" ? list.pluginTrackingNames : []
        return t !== "off" && i >= 0 && i < names.length ? list.oneLine(names[i]) : ""
    }

    implicitWidth: 200
    implicitHeight: 36
    model: []

    background: Rectangle {
        radius: 8
        color: root.enabled ? XWStyle.cardColor : XWStyle.disabledButtonColor
        border.width: 1
        border.color: root.hovered ? XWStyle.lightThemeColor : XWStyle.frameColor
    }
    contentItem: Item {
        XWSVGImage {
            id: icon
            x: 8 + (24 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            readonly property string type: root.selectedName !== "" ? list.selectedType : "off"
            width: type === "collab" ? 16 : type === "mic" ? 18 : 24
            height: width
            color: XWStyle.mainTextColor
            source: type === "webcam" ? "qrc:/qml/images/camera/webcam.svg"
                  : type === "mobile" ? "qrc:/qml/images/camera/phone.svg"
                  : type === "collab" ? "qrc:/qml/images/camera/people.svg"
                  : type === "mic" || list.isMic ? "qrc:/qml/images/camera/mic.svg"
                  : "qrc:/qml/images/camera/no_camera.svg"
            DisableSlash {
                anchors.centerIn: parent
                visible: icon.type === "off" && list.isMic
            }
        }
        XWText {
            objectName: "selectedDeviceText"
            anchors.left: parent.left
            anchors.leftMargin: 40
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            text: root.selectedName !== "" ? root.selectedName : "OFF"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: XWStyle.mainTextColor
        }
    }
    indicator: Canvas {
        x: root.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 8
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = XWStyle.mainTextColor
            ctx.beginPath()
            ctx.moveTo(0, 0)
            ctx.lineTo(width, 0)
            ctx.lineTo(width / 2, height)
            ctx.closePath()
            ctx.fill()
        }
    }
    popup: XWPopup {
        y: root.height
        width: root.width
        height: 2 + Math.min(216, list.contentHeight)
        radius: 8
        modal: false
        DeviceList {
            id: list
            anchors.fill: parent
            anchors.margins: 1
        }
    }
}
