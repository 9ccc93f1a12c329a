import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The grid of model cards beside the selected model's properties: the register tile first,
// then the cards, as many columns as fit beside the 34 px left margin; veiled with the progress
// while every official model is downloaded.
Item {
    id: root

    property alias cards: repeater.model
    property alias cardDelegate: repeater.delegate
    property bool busy: false
    property real progress: 0
    readonly property alias repeater: repeater
    readonly property alias flickable: flickable
    readonly property alias registerTile: registerTile
    readonly property alias propertyView: propertyView
    readonly property alias cardArea: cardArea

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal
        handle: Rectangle {
            implicitWidth: 2
            color: XWStyle.frameColor
        }

        Item {
            id: cardArea
            SplitView.fillWidth: true
            SplitView.minimumWidth: 210

            Flickable {
                id: flickable
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: XWScrollBar {}

                Column {
                    id: column
                    width: flickable.width
                    Item { width: 1; height: 20 }
                    Grid {
                        x: 34
                        spacing: 12
                        columns: Math.max(1, Math.floor((flickable.width - 34) / (112 + 12)))
                        XWDashFrameButton {
                            id: registerTile
                            objectName: "registerTile"
                            width: 112
                            height: 178
                            radius: 7
                        }
                        Repeater {
                            id: repeater
                        }
                    }
                    Item { width: 1; height: 20 }
                }
            }
            XWDownloadOverlay {
                objectName: "downloadOverlay"
                anchors.fill: parent
                visible: root.busy
                value: root.progress
            }
        }
        ModelPropertyViewForm {
            id: propertyView
            objectName: "propertyView"
            SplitView.preferredWidth: 350
            SplitView.minimumWidth: 340
        }
    }
}
