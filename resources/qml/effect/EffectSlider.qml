import QtQuick
import QtQuick.Controls.Basic
import "../component"

// A labelled slider with a text field. The field shows the value (times 100 with a "%" sign for
// a percentage, whole for an integer slider, with two decimals otherwise) and sets it at every
// edit: empty or unreadable text gives the default, text outside the range its nearest end.
Item {
    id: root

    property string name: "name"
    property real from: 0
    property real to: 1
    property alias value: slider.value
    required property real defaultValue
    property bool isInteger: false
    property bool isPercentage: true
    readonly property alias pressed: slider.pressed
    readonly property bool isTextEditing: field.activeFocus
    readonly property alias textField: field
    readonly property alias slider: slider

    signal editingFinished()

    function shownText(v) {
        if (isPercentage)
            return String(Math.round(v * 100))
        return isInteger ? String(Math.round(v)) : Number(v).toFixed(2)
    }
    function valueOfText(text) {
        const n = Number(String(text).replace(",", "."))
        if (String(text).trim() === "" || isNaN(n))
            return defaultValue
        const v = isPercentage ? n / 100 : n
        return v < from ? from : v > to ? to : v
    }

    width: 300
    height: column.height

    Column {
        id: column
        width: parent.width
        spacing: 4
        XWText {
            text: root.name
            font.pixelSize: XWStyle.fontSmall
        }
        Row {
            width: parent.width
            spacing: 8
            XWInputSlider {
                id: slider
                objectName: "slider"
                width: parent.width - field.width - parent.spacing
                height: 28
                leftPadding: 0
                from: root.from
                to: root.to
                stepSize: root.isInteger ? 1 : 0
                snapMode: root.isInteger ? Slider.SnapAlways : Slider.NoSnap
                value: root.defaultValue
            }
            XWTextField {
                id: field
                objectName: "field"
                width: 65
                height: 28
                radius: 8
                rightPadding: root.isPercentage ? 20 : 6
                horizontalAlignment: TextInput.AlignRight
                placeholderText: root.shownText(root.defaultValue)
                validator: RegularExpressionValidator {
                    regularExpression: root.isInteger ? (root.from < 0 ? XWDictionary.regex["int"] : XWDictionary.regex["uint"])
                                                      : (root.from < 0 ? XWDictionary.regex["float"] : XWDictionary.regex["ufloat"])
                }
                // The value shows while the user is not typing; what is typed stays as typed.
                onTextEdited: slider.value = root.valueOfText(text)
                onActiveFocusChanged: if (!activeFocus) text = root.shownText(slider.value)
                onEditingFinished: root.editingFinished()
                Component.onCompleted: text = root.shownText(slider.value)
                Connections {
                    target: slider
                    function onValueChanged() {
                        if (!field.activeFocus)
                            field.text = root.shownText(slider.value)
                    }
                }
                XWText {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isPercentage
                    text: "%"
                }
            }
        }
    }
}
