import QtQuick
import "../component"

// One parameter row of the expression editor over its parameter item: the box takes the
// parameter into the expression, the mode sets how it combines, the slider (snapping onto the
// parameter's keys with the right button in overwrite mode) and the field set the value.
EditorPanelDelegateForm {
    id: root

    // The parameter item (name, isOutput, blendTypeIndex, expressionValue, paramValue, min, max,
    // defaultValue, keyValues); null shows an empty row.
    property var item: null
    readonly property real expressionValue: item ? item.expressionValue : 0
    readonly property int blendTypeIndex: item ? item.blendTypeIndex : 0

    output: !!(item && item.isOutput)
    name: item ? item.name : ""
    minimum: item ? item.min : 0
    maximum: item ? item.max : 0
    defaultValue: item ? item.defaultValue : 0
    paramValue: item ? item.paramValue : 0
    height: output ? 110 : physics ? 76 : 50

    // Three decimals below 1 (negative values too), two below 10, one below 100, none above.
    function formatValue(value) {
        const v = Number(value)
        if (v < 1)
            return v.toFixed(3)
        if (v < 10)
            return v.toFixed(2)
        if (v < 100)
            return v.toFixed(1)
        return v.toFixed(0)
    }
    // The number a value field reads as: 0 for an empty text or none; a comma stands for the
    // decimal point.
    function fieldValue(text) {
        const v = parseFloat(String(text).replace(",", "."))
        return Number.isFinite(v) ? v : 0
    }

    blendText: blendTexts[blendTypeIndex] !== undefined ? blendTexts[blendTypeIndex] : ""
    paramValueText: formatValue(paramValue)
    minText: minimum.toFixed(1)
    maxText: maximum.toFixed(1)
    zeroLabelShown: minimum < 0 && 0 < maximum
    defaultText: defaultValue.toFixed(1)
    defaultLabelShown: minimum < defaultValue && defaultValue < maximum && defaultValue !== 0

    function write(property, value) {
        if (root.item)
            root.item[property] = value
    }

    outputBox.onClicked: write("isOutput", !root.output)

    blendArea.onClicked: {
        root.forceActiveFocus()
        blendPopup.open()
    }
    function chooseBlend(index) {
        write("blendTypeIndex", index)
        blendPopup.close()
    }
    addEntry.onClicked: chooseBlend(0)
    multiplyEntry.onClicked: chooseBlend(1)
    overwriteEntry.onClicked: chooseBlend(2)

    valueSlider.snapValues: item ? item.keyValues : []
    valueSlider.snapEnabled: blendTypeIndex === 2
    valueSlider.onMoved: write("expressionValue", valueSlider.value)
    valueSlider.onSnapped: write("expressionValue", valueSlider.value)
    // The slider follows the stored value also after a snap has set its value itself.
    Binding {
        target: root.valueSlider
        property: "value"
        value: root.expressionValue
        restoreMode: Binding.RestoreNone
    }

    valueField.externalText: formatValue(expressionValue)
    valueField.onTextEdited: write("expressionValue", fieldValue(valueField.text))
}
