import QtQuick
import QtQuick.Layouts

// The ring palette and the slider palette on two pages, both editing one colour.
Item {
    id: root

    property color color: "#000000"
    property bool opacityEnabled: true
    property alias currentPage: pages.currentIndex
    readonly property alias circlePalette: circle
    readonly property alias sliderPalette: sliders

    implicitWidth: 400
    implicitHeight: 400

    StackLayout {
        id: pages
        anchors.fill: parent
        anchors.margins: 24
        currentIndex: 0

        XWColorCirclePalette {
            id: circle
            color: root.color
            opacityEnabled: root.opacityEnabled
            onSelectedColorChanged: if (editing) root.color = selectedColor
            onEditingChanged: if (!editing) root.color = selectedColor
        }
        XWColorSliderPalette {
            id: sliders
            opacityEnabled: root.opacityEnabled
            Component.onCompleted: selectedColor = root.color
            onSelectedColorChanged: {
                if (pages.currentIndex !== 1 || Qt.colorEqual(selectedColor, root.color))
                    return
                // An achromatic colour has no hue: it counts as hue 0.
                const c = selectedColor
                root.color = c.hsvHue < 0 ? Qt.hsva(0, c.hsvSaturation, c.hsvValue, c.a) : c
            }
        }
    }

    onColorChanged: if (!Qt.colorEqual(sliders.selectedColor, color)) sliders.selectedColor = color

    Rectangle {
        x: 10
        y: 10
        width: 80
        height: 34
        radius: 5
        color: XWStyle.tabColor

        Rectangle {
            x: 2 + pages.currentIndex * 38
            y: 2
            width: 38
            height: 30
            radius: 5
            color: XWStyle.hoveredPopupMenuColor
        }
        Rectangle {
            objectName: "circlePageButton"
            x: 2
            y: 2
            width: 38
            height: 30
            radius: 12
            color: circleButtonArea.containsMouse ? XWStyle.hoveredPopupMenuColor : "transparent"
            Rectangle {
                anchors.centerIn: parent
                width: 18; height: 18; radius: 9
                color: "transparent"
                border.width: 2
                border.color: "white"
                Rectangle { anchors.centerIn: parent; width: 10; height: 10; color: "white" }
            }
            MouseArea {
                id: circleButtonArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: pages.currentIndex = 0
            }
        }
        XWIconButton {
            objectName: "sliderPageButton"
            x: 40
            y: 2
            width: 38
            height: 30
            imageSource: "qrc:/qml/images/icon/sliders.svg"
            imageWidth: 15
            imageHeight: 18
            imageColor: XWStyle.rightIconButtonColor
            onClicked: pages.currentIndex = 1
        }
    }
}
