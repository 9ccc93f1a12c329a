import QtQuick
import QtQuick.Layouts

// An image cropped to a fixed frame, zoomed with a logarithmic slider, its icons or the wheel.
ColumnLayout {
    id: root

    property alias imageSource: core.imageSource
    property real outerFrameWidth: 300
    property real outerFrameHeight: 250
    property real xMargin: 20
    property real yMargin: 20
    property color marginColor: "black"
    property real marginOpacity: 0.7
    property real sliderFrom: 0
    property real sliderTo: 7
    property real defaultSliderValue: 0.113
    property alias slider: zoomSlider
    readonly property alias core: core
    readonly property real cropX: core.cropX
    readonly property real cropY: core.cropY
    readonly property real cropW: core.cropW
    readonly property real cropH: core.cropH

    onImageSourceChanged: zoomSlider.value = defaultSliderValue

    Rectangle {
        id: frame
        Layout.preferredWidth: root.outerFrameWidth
        Layout.preferredHeight: root.outerFrameHeight
        Layout.alignment: Qt.AlignHCenter
        color: XWStyle.zoomCropperBackgroundColor
        clip: true

        Item {
            x: root.xMargin
            y: root.yMargin
            width: parent.width - 2 * root.xMargin
            height: parent.height - 2 * root.yMargin

            XWImageZoomCropperCore {
                id: core
                anchors.fill: parent
                clip: false
                imageScale: zoomSlider.value >= 0 ? Math.pow(10, zoomSlider.value / 10) : 1
            }
        }

        // The margins show what lies beyond the crop, dimmed.
        Repeater {
            model: [
                [0, 0, frame.width, root.yMargin],
                [0, frame.height - root.yMargin, frame.width, root.yMargin],
                [0, root.yMargin, root.xMargin, frame.height - 2 * root.yMargin],
                [frame.width - root.xMargin, root.yMargin, root.xMargin, frame.height - 2 * root.yMargin],
            ]
            Rectangle {
                required property var modelData
                x: modelData[0]; y: modelData[1]; width: modelData[2]; height: modelData[3]
                color: root.marginColor
                opacity: root.marginOpacity
            }
        }
        Rectangle {
            x: root.xMargin - 2
            y: root.yMargin - 2
            width: frame.width - 2 * root.xMargin + 4
            height: frame.height - 2 * root.yMargin + 4
            color: "transparent"
            border.width: 2
            border.color: XWStyle.themeColor
        }

        WheelHandler {
            onWheel: (event) => {
                zoomSlider.value = XWFunctions.clamp(zoomSlider.from, zoomSlider.value + (event.angleDelta.y > 0 ? 0.8 : -0.8), zoomSlider.to)
            }
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: 30
        XWIconButton {
            objectName: "zoomOut"
            width: 24; height: 24
            imageSource: "qrc:/qml/images/icon/search.svg"
            imageWidth: 12; imageHeight: 12
            onClicked: zoomSlider.value = XWFunctions.clamp(zoomSlider.from, zoomSlider.value - 0.8, zoomSlider.to)
        }
        XWInputSlider {
            id: zoomSlider
            from: root.sliderFrom
            to: root.sliderTo
            stepSize: 0.01
            value: root.defaultSliderValue
        }
        XWIconButton {
            objectName: "zoomIn"
            width: 24; height: 24
            imageSource: "qrc:/qml/images/icon/search.svg"
            imageWidth: 18; imageHeight: 18
            onClicked: zoomSlider.value = XWFunctions.clamp(zoomSlider.from, zoomSlider.value + 0.8, zoomSlider.to)
        }
    }
}
