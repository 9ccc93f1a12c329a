import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The graph's layout: the value axis at the left, the scrollable graph with its click area and
// playback indicator, the time axis under it and the zoom row at the bottom.
Rectangle {
    id: root

    property alias valueAxis: valueAxis
    property alias graphView: graphView
    property alias graphCanvas: graphCanvas
    property alias clickArea: clickArea
    property alias indicator: indicator
    property alias indicatorArea: indicatorArea
    property alias timeView: timeView
    property alias timeAxis: timeAxis
    property alias zoomRow: zoomRow
    property alias zoomOutButton: zoomOut
    property alias zoomInButton: zoomIn
    property alias zoomSlider: zoomSlider

    color: XWStyle.graphBackgroundColor
    border.width: 1
    border.color: XWStyle.graphBorderColor
    radius: 4

    Canvas {
        id: valueAxis
        x: 0
        y: 10
        width: 50
        height: graphView.height
    }

    Flickable {
        id: graphView
        objectName: "graphView"
        anchors.left: valueAxis.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: timeView.top
        anchors.rightMargin: 10
        anchors.topMargin: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        contentHeight: height
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        Canvas {
            id: graphCanvas
            objectName: "graphCanvas"
            width: graphView.contentWidth
            height: graphView.height
        }
        MouseArea {
            id: clickArea
            objectName: "graphClickArea"
            width: graphView.contentWidth
            height: graphView.height
        }
        Item {
            id: indicator
            objectName: "playbackIndicator"
            width: 2
            height: graphView.height
            visible: false
            Rectangle {
                width: 2
                height: parent.height
                color: XWStyle.playbackIndicatorColor
            }
            Rectangle {
                x: -5
                y: 0
                width: 12
                height: 12
                radius: 6
                color: XWStyle.playbackIndicatorColor
                border.width: 2
                border.color: XWStyle.playbackHandleBorderColor
            }
            Rectangle {
                x: -3
                y: -12
                width: 8
                height: 8
                radius: 4
                color: XWStyle.playbackMarkerColor
            }
            MouseArea {
                id: indicatorArea
                x: -6
                width: 14
                height: parent.height
            }
        }
    }

    Flickable {
        id: timeView
        anchors.left: valueAxis.right
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.bottom: zoomRow.top
        height: 25
        clip: true
        interactive: false
        contentWidth: graphView.contentWidth
        contentHeight: height
        Canvas {
            id: timeAxis
            width: timeView.contentWidth
            height: 25
        }
    }

    Row {
        id: zoomRow
        objectName: "zoomRow"
        x: valueAxis.width
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        width: parent.width / 2 - x
        height: 30
        spacing: 6
        XWIconButton {
            id: zoomOut
            objectName: "zoomOutButton"
            width: 24
            height: 24
            radius: 4
            border.width: 0
            anchors.verticalCenter: parent.verticalCenter
            imageWidth: 16
            imageHeight: 16
            imageSource: "qrc:/qml/images/magnifying-glass-minus-solid.svg"
            XWToolTip {
                visible: zoomOut.hovered
                delay: 500
                borderWidth: 1
                arrowTarget: zoomOut
                text: qsTr("タイムラインを縮小表示")
            }
        }
        XWInputSlider {
            id: zoomSlider
            objectName: "zoomSlider"
            width: Math.max(40, zoomRow.width - 2 * 24 - 2 * zoomRow.spacing)
            anchors.verticalCenter: parent.verticalCenter
            from: 0.0
            to: 1.0
            value: 0.0
        }
        XWIconButton {
            id: zoomIn
            objectName: "zoomInButton"
            width: 24
            height: 24
            radius: 4
            border.width: 0
            anchors.verticalCenter: parent.verticalCenter
            imageWidth: 16
            imageHeight: 16
            imageSource: "qrc:/qml/images/magnifying-glass-plus-solid.svg"
            XWToolTip {
                visible: zoomIn.hovered
                delay: 500
                borderWidth: 1
                arrowTarget: zoomIn
                text: qsTr("タイムラインを拡大表示")
            }
        }
    }
}
