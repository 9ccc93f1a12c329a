import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes

// A combo box in the theme. textModel gives display texts where textRole cannot; the pop-up
// lists the entries only while it is open.
ComboBox {
    id: root

    property color textColor: XWStyle.mainTextColor
    property var textModel: []
    // 0: no limit; above it the pop-up's list scrolls.
    property real maxPopupHeight: 0
    property alias cursorShape: cursorArea.cursorShape
    readonly property string shownText: textModel && textModel.length > currentIndex && currentIndex >= 0
                                        ? textModel[currentIndex] : displayText

    signal select(int index)

    // The entries are the texts unless a box gives a model of its own: without one the pop-up
    // would open empty.
    model: textModel

    implicitWidth: 150
    implicitHeight: 30
    clip: true
    font.pixelSize: XWStyle.fontMedium
    leftPadding: 10
    rightPadding: 10

    onActivated: (index) => root.select(index)

    function entryText(index, entry) {
        if (root.textRole !== "" && entry !== undefined && entry !== null) {
            const value = Array.isArray(root.model) ? root.model[index][root.textRole] : entry[root.textRole]
            if (value !== undefined)
                return value
        }
        if (root.textModel && index < root.textModel.length)
            return root.textModel[index]
        return entry
    }

    background: Rectangle {
        radius: 8
        color: root.enabled ? XWStyle.backgroundColor : XWStyle.disabledButtonColor
        border.width: 1
        border.color: cursorArea.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor
    }

    contentItem: Text {
        // Entries are often outside text (device names, addresses): never rich text.
        textFormat: Text.PlainText
        text: root.shownText
        font: root.font
        color: root.textColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        rightPadding: root.indicator.width
    }

    indicator: Shape {
        x: root.width - width - root.rightPadding
        y: (root.height - height) / 2
        width: 12
        height: 8
        layer.enabled: true
        layer.samples: XWStyle.layerSamples
        ShapePath {
            fillColor: XWStyle.mainTextColor
            strokeColor: "transparent"
            startX: 0; startY: 0
            PathLine { x: 12; y: 0 }
            PathLine { x: 6; y: 8 }
            PathLine { x: 0; y: 0 }
        }
    }

    delegate: ItemDelegate {
        required property int index
        required property var modelData
        width: root.popup.width - 2
        height: root.height
        highlighted: root.highlightedIndex === index
        contentItem: Text {
            textFormat: Text.PlainText
            text: root.entryText(index, modelData)
            font: root.font
            color: root.textColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: highlighted ? XWStyle.hoveredMenuColor : "transparent"
        }
    }

    popup: Popup {
        y: root.height - 1
        width: root.width
        padding: 1
        implicitHeight: root.maxPopupHeight > 0 ? Math.min(list.contentHeight + 2, root.maxPopupHeight) : list.contentHeight + 2

        contentItem: XWListView {
            id: list
            clip: true
            implicitHeight: contentHeight
            // Attached only while open: a closed box holds no delegates.
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            color: XWStyle.popupColor
            border.color: XWStyle.popupBorderColor
            radius: 8
        }
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
}
