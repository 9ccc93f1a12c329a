import QtQuick
import QtQuick.Layouts
import "../component"

// The layout of one parameter row of the expression editor: the parameter's box, name and blend
// mode, and while it takes part the value slider, the bar of the model's current value with its
// limits, and the value field; a physics row shows its name and the current value only.
Item {
    id: root

    property bool physics: false
    property bool output: false
    property string name: ""
    property real minimum: 0
    property real maximum: 0
    property real defaultValue: 0
    property real paramValue: 0
    property string blendText: ""
    property string paramValueText: ""
    property string minText: ""
    property string maxText: ""
    property string defaultText: ""
    property bool zeroLabelShown: false
    property bool defaultLabelShown: false
    readonly property bool secondLineShown: output || physics
    readonly property string addText: qsTr("(+) 加算")
    readonly property string multiplyText: qsTr("(*) 乗算")
    readonly property string overwriteText: qsTr("(=) 上書き")
    readonly property var blendTexts: [addText, multiplyText, overwriteText]

    property alias outputBox: outputBox
    property alias blendSelector: blendSelector
    property alias blendArea: blendArea
    property alias blendPopup: blendPopup
    property alias addEntry: addEntry
    property alias multiplyEntry: multiplyEntry
    property alias overwriteEntry: overwriteEntry
    property alias valueSlider: valueSlider
    property alias valueBar: valueBar
    property alias valueField: valueField
    property alias paramValueLabel: paramValueLabel
    property alias zeroLabel: zeroLabel
    property alias defaultLabel: defaultLabel

    implicitWidth: 360

    // Where a value lies along the bar.
    function barX(value) {
        const range = root.maximum - root.minimum
        return range > 0 ? (value - root.minimum) / range * valueBar.width : 0
    }

    RowLayout {
        id: firstLine
        x: 0
        y: 4
        width: parent.width
        height: root.physics ? 28 : 40
        spacing: 8

        XWCheckBox {
            id: outputBox
            objectName: "outputBox"
            visible: !root.physics
            Layout.fillWidth: true
            checkable: false
            checked: root.output
            text: root.name
            textColor: root.output ? XWStyle.mainTextColor : XWStyle.noteTextColor
        }
        XWText {
            objectName: "physicsName"
            visible: root.physics
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.name
            color: XWStyle.noteTextColor
        }
        XWText {
            visible: !root.physics
            text: qsTr("モード")
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
        }
        Rectangle {
            id: blendSelector
            objectName: "blendSelector"
            visible: !root.physics
            // Wide enough for the longest of the three modes in the language shown.
            Layout.preferredWidth: Math.max(92, Math.ceil(Math.max(addWidth.advanceWidth, multiplyWidth.advanceWidth,
                                                                   overwriteWidth.advanceWidth)) + 8 + 4 + 10 + 6)
            Layout.preferredHeight: 28
            radius: 6

            TextMetrics { id: addWidth; font.pixelSize: XWStyle.fontSmall; text: root.blendTexts[0] }
            TextMetrics { id: multiplyWidth; font.pixelSize: XWStyle.fontSmall; text: root.blendTexts[1] }
            TextMetrics { id: overwriteWidth; font.pixelSize: XWStyle.fontSmall; text: root.blendTexts[2] }
            color: XWStyle.backgroundColor
            border.width: 1
            border.color: blendArea.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor

            XWText {
                objectName: "blendText"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.right: blendArrow.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.blendText
                font.pixelSize: XWStyle.fontSmall
            }
            XWSVGImage {
                id: blendArrow
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                source: "qrc:/qml/images/icon/arrow_down.svg"
            }
            MouseArea {
                id: blendArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
            }

            XWMenu {
                id: blendPopup
                objectName: "blendPopup"
                y: blendSelector.height + 2
                width: 120
                XWMenuItem { id: addEntry; objectName: "addEntry"; text: root.blendTexts[0] }
                XWMenuItem { id: multiplyEntry; objectName: "multiplyEntry"; text: root.blendTexts[1] }
                XWMenuItem { id: overwriteEntry; objectName: "overwriteEntry"; text: root.blendTexts[2] }
            }
        }
    }

    Item {
        id: secondLine
        visible: root.secondLineShown
        anchors.top: firstLine.bottom
        anchors.topMargin: root.physics ? 4 : 2
        width: parent.width
        height: root.physics ? 36 : 60

        XWSnapSlider {
            id: valueSlider
            objectName: "valueSlider"
            visible: !root.physics
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: 68
            y: 0
            height: 28
            from: root.minimum
            to: root.maximum
        }

        Item {
            id: valueBar
            objectName: "valueBar"
            anchors.left: parent.left
            anchors.leftMargin: root.physics ? 0 : valueSlider.leftPadding + valueSlider.handleWidth / 2
            anchors.right: parent.right
            anchors.rightMargin: 68 + (root.physics ? 0 : valueSlider.rightPadding + valueSlider.handleWidth / 2)
            y: root.physics ? 4 : 32
            height: 4

            Rectangle {
                width: parent.width
                height: 2
                anchors.verticalCenter: parent.verticalCenter
                color: XWStyle.sliderBaseColor
            }
            Rectangle {
                objectName: "valueBarFill"
                width: Math.max(0, Math.min(parent.width, root.barX(root.paramValue)))
                height: 2
                anchors.verticalCenter: parent.verticalCenter
                color: XWStyle.paramSliderColor
            }

            XWText {
                objectName: "minLabel"
                anchors.left: parent.left
                anchors.top: parent.bottom
                anchors.topMargin: 2
                text: root.minText
                color: XWStyle.noteTextColor
                font.pixelSize: 10
            }
            XWText {
                objectName: "maxLabel"
                anchors.right: parent.right
                anchors.top: parent.bottom
                anchors.topMargin: 2
                text: root.maxText
                color: XWStyle.noteTextColor
                font.pixelSize: 10
            }
            XWText {
                id: zeroLabel
                objectName: "zeroLabel"
                visible: root.zeroLabelShown
                x: root.barX(0) - width / 2
                anchors.top: parent.bottom
                anchors.topMargin: 2
                text: "0.0"
                color: XWStyle.noteTextColor
                font.pixelSize: 10
            }
            XWText {
                id: defaultLabel
                objectName: "defaultLabel"
                visible: root.defaultLabelShown
                x: root.barX(root.defaultValue) - width / 2
                anchors.top: parent.bottom
                anchors.topMargin: 2
                text: root.defaultText
                color: XWStyle.noteTextColor
                font.pixelSize: 10
            }
        }

        XWTextField {
            id: valueField
            objectName: "valueField"
            visible: !root.physics
            anchors.right: parent.right
            y: 0
            width: 56
            height: 28
            radius: 6
            leftPadding: 4
            rightPadding: 4
            horizontalAlignment: TextInput.AlignRight
            font.pixelSize: XWStyle.fontSmall
            placeholderText: ""
            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["float"] }
        }
        XWText {
            id: paramValueLabel
            objectName: "paramValueText"
            anchors.right: parent.right
            anchors.rightMargin: 4
            y: root.physics ? 0 : 32
            text: root.paramValueText
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: XWStyle.cardFrameColor
    }
}
