import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The detail of one connection, from the source it reads to the parameter it moves: the
// weight, the smoothing, the wave's type and period, the inversion and the curve with its menu
// and its interpolation buttons. Each part shows only where the connection has that setting.
Column {
    id: root

    // The detail panel object of the connection shown (the context's current detail item).
    property QtObject detailItem: null
    property string inputParamId: ""
    property string inputParamName: ""
    readonly property QtObject editor: detailItem ? detailItem.curveEditor : null

    readonly property alias header: header
    readonly property alias inputNameText: inputNameText
    readonly property alias inputIdText: inputIdText
    readonly property alias outputNameText: outputNameText
    readonly property alias outputIdText: outputIdText
    readonly property alias weightSection: weightSection
    readonly property alias weightSlider: weightSlider
    readonly property alias weightField: weightField
    readonly property alias weightToolTip: weightToolTip
    readonly property alias delaySection: delaySection
    readonly property alias delaySlider: delaySlider
    readonly property alias delayField: delayField
    readonly property alias delayToolTip: delayToolTip
    readonly property alias autoTypeSection: autoTypeSection
    readonly property alias loopButton: loopButton
    readonly property alias repeatButton: repeatButton
    readonly property alias speedSection: speedSection
    readonly property alias speedField: speedField
    readonly property alias speedError: speedError
    readonly property alias speedErrorFrame: speedErrorFrame
    readonly property alias invertSection: invertSection
    readonly property alias invertSwitch: invertSwitch
    readonly property alias curveHeader: curveHeader
    readonly property alias curveMenuButton: curveMenuButton
    readonly property alias curveMenu: curveMenu
    readonly property alias copyItem: copyItem
    readonly property alias pasteItem: pasteItem
    readonly property alias undoItem: undoItem
    readonly property alias redoItem: redoItem
    readonly property alias showDefaultItem: showDefaultItem
    readonly property alias snapItem: snapItem
    readonly property alias resetItem: resetItem
    readonly property alias curveEditor: curveEditor
    readonly property alias interpolationGrid: interpolationGrid
    readonly property alias linearButton: linearButton
    readonly property alias stepButton: stepButton
    readonly property alias bezierButton: bezierButton
    readonly property alias invertStepButton: invertStepButton

    // The numbers go below the field's limits only while the user types: the error shows then.
    readonly property int minimumSpeed: 100
    readonly property bool speedTooShort: speedField.text !== "" && Number(speedField.text) < minimumSpeed

    spacing: 4
    visible: detailItem !== null

    // A heading above a setting, with an explanation behind the information mark.
    component Heading: Row {
        property alias text: headingText.text
        property alias info: infoButton.text
        spacing: 4
        height: 24
        XWText {
            id: headingText
            anchors.verticalCenter: parent.verticalCenter
            font.bold: true
        }
        XWInfoButton {
            id: infoButton
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
        }
    }

    // A figure beside a slider: a number in a small box with its unit at the right.
    component NumberField: XWTextField {
        property alias suffix: suffixText.text
        width: 56
        height: 28
        radius: 8
        padding: 0
        leftPadding: 4
        rightPadding: suffixText.width + 4
        horizontalAlignment: TextInput.AlignRight
        verticalAlignment: TextInput.AlignVCenter
        XWText {
            id: suffixText
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
        }
    }

    // The labels under a slider's track, spread from its left end to its right end.
    component ScaleLabels: Item {
        id: scaleRow
        property var labels: []
        property Item slider: null
        readonly property real track: slider ? slider.availableWidth - slider.handleWidth : 0
        readonly property real start: slider ? slider.leftPadding + slider.handleWidth / 2 : 0
        height: 18
        Repeater {
            model: scaleRow.labels
            XWText {
                required property int index
                required property string modelData
                readonly property real at: scaleRow.start + (scaleRow.labels.length > 1 ? index / (scaleRow.labels.length - 1) : 0) * scaleRow.track
                x: XWFunctions.clamp(0, at - width / 2, Math.max(0, scaleRow.width - width))
                text: modelData
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
        }
    }

    component SliderToolTip: XWToolTip {
        property Item slider: null
        parent: slider ? slider.handle : null
        borderWidth: 1
        visible: slider ? slider.pressed : false
        text: slider ? (slider.value * 100).toFixed(1) : ""
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? -height - 6 : 0
    }

    // A choice of the interpolation under the curve: an icon and a name in a framed box.
    component InterpolationButton: XWIconRadioButton {
        height: 24
        imageWidth: 16
        imageHeight: 16
        margin: 6
        borderVisible: true
        font.pixelSize: XWStyle.fontSmall
    }

    Item { width: 1; height: 8 }

    Row {
        id: header
        spacing: 16

        Column {
            anchors.verticalCenter: parent.verticalCenter
            XWText {
                id: inputNameText
                objectName: "inputNameText"
                textFormat: Text.PlainText
                text: root.inputParamName
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontBig
                font.bold: true
            }
            TextEdit {
                id: inputIdText
                objectName: "inputIdText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: root.inputParamId
                color: XWStyle.noteTextColor
                selectionColor: XWStyle.reversedTextColor
                selectedTextColor: XWStyle.mainTextColor
                font.pixelSize: XWStyle.fontSmall
            }
        }
        XWText {
            anchors.verticalCenter: parent.verticalCenter
            text: "→"
            font.pixelSize: XWStyle.fontBig
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            XWText {
                id: outputNameText
                objectName: "outputNameText"
                textFormat: Text.PlainText
                text: root.detailItem ? root.detailItem.name : ""
                font.pixelSize: XWStyle.fontBig
                font.bold: true
            }
            TextEdit {
                id: outputIdText
                objectName: "outputIdText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: root.detailItem ? root.detailItem.morvexId : ""
                color: XWStyle.mainTextColor
                selectionColor: XWStyle.reversedTextColor
                selectedTextColor: XWStyle.mainTextColor
                font.pixelSize: XWStyle.fontSmall
            }
        }
    }

    Item {
        width: root.width
        height: 25
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: XWStyle.frameColor
        }
    }

    Column {
        id: weightSection
        objectName: "weightSection"
        width: root.width
        spacing: 4
        visible: root.detailItem ? root.detailItem.hasWeight : false

        Heading {
            text: qsTr("動きの倍率")
            info: qsTr("0% に近づけるほど身体の動きに対して Vexalo モデルがあまり動かなくなり、") + "\n"
                  + qsTr("200% に近づけるほど大きく動くようになります。")
        }
        Row {
            width: parent.width
            spacing: 12
            Column {
                width: parent.width - weightField.width - parent.spacing
                XWInputSlider {
                    id: weightSlider
                    objectName: "weightSlider"
                    width: parent.width
                    from: 0
                    to: 2
                    value: root.detailItem ? root.detailItem.weight : 1
                }
                ScaleLabels {
                    width: parent.width
                    slider: weightSlider
                    labels: ["0%", "100%", "200%"]
                }
            }
            NumberField {
                id: weightField
                objectName: "weightField"
                y: (weightSlider.height - height) / 2
                placeholderText: "100"
                suffix: "%"
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                externalText: root.detailItem ? (root.detailItem.weight * 100).toFixed(0) : ""
            }
        }
        SliderToolTip {
            id: weightToolTip
            slider: weightSlider
        }
    }

    Column {
        id: delaySection
        objectName: "delaySection"
        width: root.width
        spacing: 4
        visible: root.detailItem ? root.detailItem.hasDelay : false

        Heading {
            text: qsTr("スムージング")
            info: qsTr("0% に近づけるほど、補正なしで身体の動きをモデルの動きに反映します。") + "\n"
                  + qsTr("100% に近づけるほど反応は遅くなりますが、") + "\n"
                  + qsTr("身体の細かい揺れなどを統合して補正し、なめらかに動かします。")
        }
        Row {
            width: parent.width
            spacing: 12
            Column {
                width: parent.width - delayField.width - parent.spacing
                XWInputSlider {
                    id: delaySlider
                    objectName: "delaySlider"
                    width: parent.width
                    from: 0
                    to: 1
                    value: root.detailItem ? root.detailItem.delay : 0
                }
                ScaleLabels {
                    width: parent.width
                    slider: delaySlider
                    labels: ["0%", "100%"]
                }
            }
            NumberField {
                id: delayField
                objectName: "delayField"
                y: (delaySlider.height - height) / 2
                usePreEditPlaceholder: true
                suffix: "%"
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                externalText: (delaySlider.value * 100).toFixed(0)
            }
        }
        SliderToolTip {
            id: delayToolTip
            slider: delaySlider
        }
    }

    Column {
        id: autoTypeSection
        objectName: "autoTypeSection"
        width: root.width
        spacing: 8
        visible: root.detailItem ? root.detailItem.hasAutoType : false

        Heading { text: qsTr("リピートタイプ") }
        Row {
            spacing: 8
            XWIconRadioButton {
                id: loopButton
                objectName: "loopButton"
                height: 40
                text: qsTr("ループ")
                imageSource: "qrc:/qml/images/icon/loop.svg"
                imageWidth: 20
                imageHeight: 20
                margin: 12
                borderVisible: true
                checked: root.detailItem ? root.detailItem.breathMode : false
                background: Rectangle {
                    radius: 8
                    color: loopButton.enabled && loopButton.hovered ? loopButton.hoverColor : "transparent"
                    border.width: loopButton.borderWidth
                    border.color: loopButton.checked ? loopButton.checkedColor : loopButton.borderColor
                }
            }
            XWIconRadioButton {
                id: repeatButton
                objectName: "repeatButton"
                height: 40
                text: qsTr("リピート")
                imageSource: "qrc:/qml/images/icon/repeat.svg"
                imageWidth: 20
                imageHeight: 20
                margin: 12
                borderVisible: true
                checked: root.detailItem ? root.detailItem.repeatMode : false
                background: Rectangle {
                    radius: 8
                    color: repeatButton.enabled && repeatButton.hovered ? repeatButton.hoverColor : "transparent"
                    border.width: repeatButton.borderWidth
                    border.color: repeatButton.checked ? repeatButton.checkedColor : repeatButton.borderColor
                }
            }
        }
    }

    Column {
        id: speedSection
        objectName: "speedSection"
        width: root.width
        spacing: 8
        visible: root.detailItem ? root.detailItem.hasSpeed : false

        Heading { text: qsTr("再生") }
        NumberField {
            id: speedField
            objectName: "speedField"
            width: 194
            height: 36
            leftPadding: 12
            horizontalAlignment: TextInput.AlignLeft
            placeholderText: "3245"
            suffix: "ms"
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
            externalText: root.detailItem ? String(root.detailItem.speed) : ""

            Rectangle {
                id: speedErrorFrame
                objectName: "speedErrorFrame"
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: XWStyle.errorColor
                visible: root.speedTooShort
            }
        }
        XWText {
            id: speedError
            objectName: "speedError"
            visible: root.speedTooShort
            text: qsTr("※ 再生速度は %1 ms 以上に設定してください").arg(root.minimumSpeed)
            color: XWStyle.errorTextColor
            font.pixelSize: XWStyle.fontSmall
        }
    }

    Item {
        id: invertSection
        objectName: "invertSection"
        width: root.width
        height: 60
        visible: root.detailItem ? root.detailItem.hasCurve : false

        XWSwitch {
            id: invertSwitch
            objectName: "invertSwitch"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 0
            text: qsTr("動きの反転")
            checked: root.detailItem ? root.detailItem.invert : false
        }
    }

    Item {
        id: curveHeader
        objectName: "curveHeader"
        width: Math.max(curveEditor.width, curveTitle.implicitWidth + 32)
        height: 24
        visible: curveEditor.visible

        XWText {
            id: curveTitle
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("カーブエディタ")
            font.bold: true
        }
        XWIconButton {
            id: curveMenuButton
            objectName: "curveMenuButton"
            anchors.right: parent.right
            width: 24
            height: 24
            radius: 4
            border.width: 0
            imageSource: "qrc:/qml/images/more_menu.svg"
            imageWidth: 16
            imageHeight: 16

            XWMenu {
                id: curveMenu
                objectName: "curveMenu"
                x: curveMenuButton.width - width
                y: curveMenuButton.height

                XWMenuItem {
                    id: copyItem
                    objectName: "copyItem"
                    text: qsTr("カーブ全体をコピー")
                    shortcutVisible: true
                    windowsShortcut: "Ctrl+C"
                    macShortcut: Qt.platform.os === "osx" ? "⌘ C" : "Ctrl+C"
                }
                XWMenuItem {
                    id: pasteItem
                    objectName: "pasteItem"
                    text: qsTr("カーブ全体を貼り付け")
                    shortcutVisible: true
                    windowsShortcut: "Ctrl+V"
                    macShortcut: Qt.platform.os === "osx" ? "⌘ V" : "Ctrl+V"
                }
                XWMenuSeparator {}
                XWMenuItem {
                    id: undoItem
                    objectName: "undoItem"
                    text: qsTr("元に戻す")
                    shortcutVisible: true
                    windowsShortcut: "Ctrl+Z"
                    macShortcut: Qt.platform.os === "osx" ? "⌘ Z" : "Ctrl+Z"
                }
                XWMenuItem {
                    id: redoItem
                    objectName: "redoItem"
                    text: qsTr("やり直す")
                    shortcutVisible: true
                    windowsShortcut: "Ctrl+Y"
                    macShortcut: Qt.platform.os === "osx" ? "⇧ ⌘ Z" : "Ctrl+Y"
                }
                XWMenuSeparator {}
                XWMenuItem {
                    id: showDefaultItem
                    objectName: "showDefaultItem"
                    text: root.editor && root.editor.showDefault ? qsTr("デフォルト値を非表示") : qsTr("デフォルト値を表示")
                }
                XWMenuItem {
                    id: snapItem
                    objectName: "snapItem"
                    text: root.editor && root.editor.snapEnabled ? qsTr("スナップを無効化") : qsTr("スナップを有効化")
                }
                XWMenuSeparator {}
                XWMenuItem {
                    id: resetItem
                    objectName: "resetItem"
                    text: qsTr("リセット")
                }
            }
        }
    }

    // With the column's spacing on both sides, the curve area sits 8 pixels below its header.
    Item { width: 1; height: 0; visible: curveEditor.visible }

    CurveEditor {
        id: curveEditor
        objectName: "curveArea"
        curveEditor: root.editor
        visible: root.detailItem ? root.detailItem.hasCurve : false
    }

    Grid {
        id: interpolationGrid
        objectName: "interpolationGrid"
        columns: 2
        spacing: 8
        visible: curveEditor.visible
        enabled: root.editor ? (root.editor.selectedIndex === 0 || root.editor.movable) : false

        InterpolationButton {
            id: linearButton
            objectName: "linearButton"
            width: 80
            text: "Linear"
            imageSource: "qrc:/qml/images/icon/curve_linear.svg"
            checked: root.editor ? root.editor.linearMode : false
        }
        InterpolationButton {
            id: stepButton
            objectName: "stepButton"
            width: 70
            text: "Step"
            imageSource: "qrc:/qml/images/icon/curve_step.svg"
            checked: root.editor ? root.editor.stepMode : false
        }
        InterpolationButton {
            id: bezierButton
            objectName: "bezierButton"
            width: 80
            text: "Bezier"
            imageSource: "qrc:/qml/images/icon/curve_bezier.svg"
            checked: root.editor ? root.editor.bezierMode : false
        }
        InterpolationButton {
            id: invertStepButton
            objectName: "invertStepButton"
            width: 107
            text: "Invert Step"
            imageSource: "qrc:/qml/images/icon/curve_invert_step.svg"
            checked: root.editor ? root.editor.invertStepMode : false
        }
    }

    Item { width: 1; height: 20 }
}
