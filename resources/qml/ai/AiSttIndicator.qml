import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The speech input's level as a row of small bars, with the silence threshold as a handle that
// the user drags. In two-tone mode the bars under the threshold read as too quiet, the ones
// above it as heard speech.
Slider {
    id: root

    property real volume: -60
    property real volumeFrom: -60
    property real volumeTo: 0
    property bool twoTone: false
    property color litColor: XWStyle.sttMeterLitColor
    property color dimColor: XWStyle.sttMeterDimColor
    property color belowLitColor: XWStyle.sttMeterBelowColor
    property color belowDimColor: XWStyle.sttMeterBelowDimColor
    property color speakLitColor: XWStyle.sttMeterSpeakColor
    property color speakDimColor: XWStyle.sttMeterSpeakDimColor
    property color handleColor: litColor
    property real barWidth: 4
    property real barHeight: 6
    property real barRadius: 1
    property real barSpacing: 2
    property real stripHeight: 22
    property real handleLineWidth: 2
    property real handleLineHeight: 12
    property real gripWidth: 16

    readonly property int bars: Math.max(1, Math.floor((availableWidth + barSpacing) / (barWidth + barSpacing)))
    readonly property real litBars: volumeTo !== volumeFrom
                                    ? bars * (Math.min(Math.max(volume, volumeFrom), volumeTo) - volumeFrom) / (volumeTo - volumeFrom)
                                    : 0
    readonly property real thresholdBars: bars * position

    function barColor(index) {
        const lit = index < litBars
        if (twoTone) {
            if (index < thresholdBars)
                return lit ? belowLitColor : belowDimColor
            return lit ? speakLitColor : speakDimColor
        }
        return lit ? litColor : dimColor
    }

    from: -60
    to: 0
    padding: 0
    implicitWidth: 200
    implicitHeight: stripHeight
    focusPolicy: Qt.NoFocus

    background: Item {
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight

        Row {
            id: barRow
            anchors.centerIn: parent
            spacing: root.barSpacing
            Repeater {
                model: root.bars
                Rectangle {
                    required property int index
                    objectName: "bar" + index
                    width: root.barWidth
                    height: root.barHeight
                    radius: root.barRadius
                    color: root.barColor(index)
                }
            }
        }
    }

    handle: Item {
        x: root.leftPadding + root.visualPosition * root.availableWidth - width / 2
        y: root.topPadding + (root.availableHeight - height) / 2
        width: root.gripWidth
        height: root.stripHeight

        Rectangle {
            objectName: "thresholdLine"
            anchors.centerIn: parent
            width: root.handleLineWidth
            height: root.handleLineHeight
            color: root.handleColor
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
