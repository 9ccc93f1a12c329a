import QtQuick
import QtQuick.Controls.Basic
import "../component"
// Qualified: the module also names the component folder's singletons as plain types.
import XWContext as App

// The other-settings page: eye blinking, lip sync and the mouse, each a titled card of switches,
// sliders and fields, indexed in a sidebar. The controls show the stored values; what they write
// is the panel's.
XWSplitIndexView {
    id: root

    property var paramCtx: null
    readonly property var lipSync: paramCtx ? paramCtx.lipSync : null
    readonly property var rizadeZizaSettings: paramCtx ? paramCtx.rizadeZizaSettings : null
    // The input settings context (blinking).
    readonly property var input: App.VizaGui.input
    // The settings that only the program's own lip sync uses show while no motion sync of the
    // model drives the mouth. This build ships both the lip-sync analyser and the motion-sync
    // engine, so the condition is the same on every platform.
    readonly property bool rizadeZizaDisabled: !rizadeZizaSettings || !rizadeZizaSettings.enabled
    readonly property bool lipSyncOn: lipSync ? !!lipSync.lipSyncEnabled : false
    readonly property var inputDevices: lipSync && lipSync.inputDevices ? lipSync.inputDevices : []
    readonly property var vowelScales: lipSync && lipSync.vowelScales ? lipSync.vowelScales : []
    readonly property var previewValues: lipSync && lipSync.previewValues ? lipSync.previewValues : []
    // Set by the panel while its automatic setup window shows.
    property bool samplingVisible: false
    readonly property var screenNames: {
        const names = []
        for (let i = 0; i < Qt.application.screens.length; ++i)
            names.push(Qt.application.screens[i].name)
        return names
    }
    // The stored display, within the screens present.
    readonly property int shownDisplayIndex: screenNames.length === 0 ? -1
        : XWFunctions.clamp(0, XWSettings.parameterWindow.displayIndex, screenNames.length - 1)

    readonly property alias eyeSection: eyeSection
    readonly property alias lipSyncSection: lipSyncSection
    readonly property alias mouseSection: mouseSection
    readonly property alias eyeHelpButton: eyeSection.helpButton
    readonly property alias lipSyncHelpButton: lipSyncSection.helpButton
    readonly property alias blinkSyncSwitch: blinkSyncSwitch
    readonly property alias blinkSyncRow: blinkSyncRow
    readonly property alias blinkSyncCover: blinkSyncRow.cover
    readonly property alias blinkSyncSlider: blinkSyncSlider
    readonly property alias blinkSyncField: blinkSyncRow.field
    readonly property alias autoBlinkSwitch: autoBlinkSwitch
    readonly property alias autoBlinkFrequencyRow: autoBlinkFrequencyRow
    readonly property alias autoBlinkFrequencySlider: autoBlinkFrequencySlider
    readonly property alias autoBlinkFrequencyCover: autoBlinkFrequencyRow.cover
    readonly property alias autoBlinkIfNoTrackingSwitch: autoBlinkIfNoTrackingSwitch
    readonly property alias autoBlinkIfNoTrackingCover: autoBlinkIfNoTrackingCover
    readonly property alias nonFrontalSimplificationSwitch: nonFrontalSimplificationSwitch
    readonly property alias nonFrontalSyncSwitch: nonFrontalSyncSwitch
    readonly property alias lipSyncSwitch: lipSyncSwitch
    readonly property alias noDeviceNote: noDeviceNote
    readonly property alias rizadeZizaCheckBox: rizadeZizaCheckBox
    readonly property alias modelLipSyncCheckBox: modelLipSyncCheckBox
    readonly property alias blendCheckBox: blendCheckBox
    readonly property alias lipSyncSettings: lipSyncSettings
    readonly property alias lipSyncCover: lipSyncCover
    readonly property alias deviceComboBox: deviceComboBox
    readonly property alias boostSlider: boostSlider
    readonly property alias boostField: boostRow.field
    readonly property alias thresholdSlider: thresholdSlider
    readonly property alias thresholdField: thresholdRow.field
    readonly property alias thresholdSign: thresholdRow.sign
    readonly property alias offDelayRow: offDelayRow
    readonly property alias offDelaySlider: offDelaySlider
    readonly property alias offDelayField: offDelayRow.field
    readonly property alias sensitivityRow: sensitivityRow
    readonly property alias autoSetupButton: autoSetupButton
    readonly property alias vowelRows: vowelRows
    readonly property alias previewRows: previewRows
    readonly property alias displayBasedSwitch: displayBasedSwitch
    readonly property alias displayComboBox: displayComboBox
    readonly property alias displayCover: displayCover

    signal helpClicked(string type)
    // A vowel's slider moved by the user (its position, 1 to 3) or its field edited.
    signal vowelSliderMoved(int index, real position)
    signal vowelFieldEdited(int index, string text)

    Component.onCompleted: {
        sidebar.minimumWidth = 120
        sidebar.topPadding = 19
        contents.minimumWidth = 520
        contents.topPadding = 19
    }

    // A section: its title in the sidebar's index and over its card.
    component Section: Column {
        id: section
        property string title
        property alias helpVisible: help.visible
        readonly property alias helpButton: help
        default property alias cardContent: cardColumn.data
        width: parent ? parent.width : 0
        spacing: 16

        Row {
            spacing: 4
            XWText {
                anchors.verticalCenter: parent.verticalCenter
                text: section.title
                font.pixelSize: XWStyle.fontXXBig
                font.bold: true
            }
            XWHelpButton {
                id: help
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Rectangle {
            width: section.width
            height: cardColumn.height
            radius: 8
            color: XWStyle.cardColor
            border.width: 1
            border.color: XWStyle.cardFrameColor
            Column {
                id: cardColumn
                x: 16
                width: parent.width - 32
                topPadding: 16
                bottomPadding: 16
                spacing: 8
            }
        }
    }

    // Over a row whose setting does not apply now: dims it and takes every press and hover.
    component Cover: MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => { wheel.accepted = false }
        Rectangle {
            anchors.fill: parent
            color: XWStyle.cardColor
            opacity: 0.6
        }
    }

    component RowLabel: XWText {
        width: 190
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 2
    }

    // A figure in a small box, with an optional sign or prefix before and a unit after it.
    component ValueField: Row {
        id: valueField
        property alias field: textField
        property alias sign: signText
        property alias prefix: signText.text
        property alias suffix: suffixText.text
        spacing: 2
        // The sign belongs to the figure, not to the labels: drawn as the digits are, so that a
        // threshold of -40 dB does not read 40.0.
        XWText {
            id: signText
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: ""
            color: textField.color
            font.pixelSize: textField.font.pixelSize
            font.bold: true
        }
        XWTextField {
            id: textField
            width: 50
            height: 23
            radius: 8
            padding: 0
            rightPadding: 6
            leftPadding: 4
            horizontalAlignment: TextInput.AlignRight
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: XWStyle.fontSmall
        }
        XWText {
            id: suffixText
            anchors.verticalCenter: parent.verticalCenter
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
        }
    }

    // Labels along a slider, from its left end to its right end.
    component ScaleLabels: Item {
        id: scaleRow
        property var labels: []
        property Item slider: null
        readonly property real track: slider ? slider.availableWidth - slider.handleWidth : 0
        readonly property real start: slider ? slider.x + slider.leftPadding + slider.handleWidth / 2 : 0
        height: 16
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

    // A labelled slider with its figure at the right and its scale under the track.
    component SliderRow: Item {
        id: sliderRow
        property alias text: label.text
        default property alias sliderSlot: slot.data
        property alias field: value.field
        property alias sign: value.sign
        property alias prefix: value.prefix
        property alias suffix: value.suffix
        property alias fieldVisible: value.visible
        property alias labels: scaleLabels.labels
        property Item slider: null
        property alias covered: rowCover.visible
        readonly property alias cover: rowCover
        width: parent ? parent.width : 0
        height: 56

        RowLabel {
            id: label
            y: 6
            anchors.verticalCenter: undefined
        }
        Item {
            id: slot
            x: label.width + 8
            width: sliderRow.width - x - value.width - 8
            height: 30
        }
        ValueField {
            id: value
            anchors.right: parent.right
            y: 4
        }
        ScaleLabels {
            id: scaleLabels
            x: slot.x
            y: 32
            width: slot.width
            slider: sliderRow.slider
        }
        Cover {
            id: rowCover
            z: 10
            visible: false
        }
    }

    Section {
        id: eyeSection
        objectName: "eyeSection"
        title: qsTr("目パチ")
        helpButton.onClicked: root.helpClicked("eyeOpen")

        XWSwitch {
            id: blinkSyncSwitch
            objectName: "blinkSyncSwitch"
            leftPadding: 0
            text: qsTr("左右の目パチと眉を揃える")
            checked: root.input ? !!root.input.blinkSyncEnabled : false
        }
        SliderRow {
            id: blinkSyncRow
            objectName: "blinkSyncRow"
            text: qsTr("同期率")
            enabled: blinkSyncSwitch.checked
            covered: !blinkSyncSwitch.checked
            slider: blinkSyncSlider
            labels: ["0%", "50%", "100%"]
            suffix: "%"
            field.placeholderText: "75"
            field.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
            field.externalText: root.input && root.input.blinkSyncRange !== undefined
                                ? String(Math.round(root.input.blinkSyncRange * 100)) : ""

            XWInputSlider {
                id: blinkSyncSlider
                objectName: "blinkSyncSlider"
                anchors.fill: parent
                from: 0
                to: 1
                scales: 3
                value: root.input ? (root.input.blinkSyncRange ?? 0.75) : 0.75
            }
        }
        XWSwitch {
            id: autoBlinkSwitch
            objectName: "autoBlinkSwitch"
            leftPadding: 0
            text: qsTr("自動目パチ")
            checked: root.input ? !!root.input.autoBlinkEnabled : false
        }
        SliderRow {
            id: autoBlinkFrequencyRow
            objectName: "autoBlinkFrequencyRow"
            text: qsTr("自動目パチの頻度")
            enabled: autoBlinkSwitch.checked
            covered: !autoBlinkSwitch.checked
            slider: autoBlinkFrequencySlider
            labels: [qsTr("低"), qsTr("高")]
            fieldVisible: false

            XWInputSlider {
                id: autoBlinkFrequencySlider
                objectName: "autoBlinkFrequencySlider"
                anchors.fill: parent
                from: 0.1
                to: 1
                value: root.input ? (root.input.autoBlinkFrequency ?? 0.5) : 0.5
            }
        }
        Item {
            width: parent.width
            height: autoBlinkIfNoTrackingSwitch.height
            enabled: autoBlinkSwitch.checked
            XWSwitch {
                id: autoBlinkIfNoTrackingSwitch
                objectName: "autoBlinkIfNoTrackingSwitch"
                leftPadding: 0
                text: qsTr("トラッキング中は自動目パチをオフにする（ウェブカメラのみ）")
                checked: root.input ? !!root.input.autoBlinkIfNoTracking : false
            }
            Cover {
                id: autoBlinkIfNoTrackingCover
                objectName: "autoBlinkIfNoTrackingCover"
                visible: !autoBlinkSwitch.checked
            }
        }
        Row {
            spacing: 4
            XWSwitch {
                id: nonFrontalSimplificationSwitch
                objectName: "nonFrontalSimplificationSwitch"
                leftPadding: 0
                text: qsTr("正面以外を向いた時の目パチ補助")
                checked: root.input ? !!root.input.nonFrontalBlinkSimplificationEnabled : false
            }
            XWInfoButton {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("まぶたの動きの速度を検知して、閉じる速度が一定の時に自動で目パチします。") + "\n"
                      + qsTr("半眼などの繊細な表情はできなくなる代わりに、不自然な表情が減ります。")
            }
        }
        XWSwitch {
            id: nonFrontalSyncSwitch
            objectName: "nonFrontalSyncSwitch"
            leftPadding: 0
            text: qsTr("正面以外を向いた時に左右の目パチと眉を揃える")
            checked: root.input ? !!root.input.nonFrontalBlinkSyncEnabled : false
        }
    }

    Section {
        id: lipSyncSection
        objectName: "lipSyncSection"
        title: qsTr("リップシンク")
        helpButton.onClicked: root.helpClicked("lipSync")

        Row {
            spacing: 12
            XWSwitch {
                id: lipSyncSwitch
                objectName: "lipSyncSwitch"
                leftPadding: 0
                text: qsTr("リップシンクを有効にする")
                enabled: root.inputDevices.length > 0
                checked: root.lipSyncOn
            }
            XWText {
                id: noDeviceNote
                objectName: "noDeviceNote"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.inputDevices.length === 0
                text: qsTr("デバイスが見つかりません")
                color: XWStyle.cautionTextColor
            }
        }
        XWCheckBox {
            id: rizadeZizaCheckBox
            objectName: "rizadeZizaCheckBox"
            leftPadding: 0
            text: qsTr("Vexalo Morvex Editorで設定したモーションシンクを有効にする")
            enabled: root.lipSyncOn && !!root.rizadeZizaSettings && !!root.rizadeZizaSettings.available
            checked: root.rizadeZizaSettings ? !!root.rizadeZizaSettings.enabled : false
        }
        XWCheckBox {
            id: modelLipSyncCheckBox
            objectName: "modelLipSyncCheckBox"
            leftPadding: 0
            visible: root.rizadeZizaDisabled
            text: qsTr("このモデルのリップシンクを無効化する")
            checked: root.paramCtx ? !root.paramCtx.currentModelLipSyncEnabled : false
        }
        XWCheckBox {
            id: blendCheckBox
            objectName: "blendCheckBox"
            leftPadding: 0
            visible: root.rizadeZizaDisabled
            text: qsTr("カメラトラッキングをリップシンクパラメータに合成する")
            checked: root.lipSync ? !!root.lipSync.blendWithCamera : false
        }

        Item {
            width: parent.width
            height: lipSyncSettings.height

            Column {
                id: lipSyncSettings
                objectName: "lipSyncSettings"
                width: parent.width
                spacing: 8
                enabled: root.lipSyncOn

                Item {
                    width: parent.width
                    height: 36
                    RowLabel { text: qsTr("入力デバイス") }
                    XWComboBox {
                        id: deviceComboBox
                        objectName: "deviceComboBox"
                        x: 198
                        width: parent.width - x
                        anchors.verticalCenter: parent.verticalCenter
                        model: root.inputDevices
                        currentIndex: root.lipSync ? root.lipSync.inputDeviceIndex : -1
                    }
                }
                SliderRow {
                    id: boostRow
                    objectName: "boostRow"
                    text: qsTr("入力ブースト")
                    slider: boostSlider
                    labels: ["+0dB", "+10dB", "+20dB", "+30dB"]
                    prefix: "+"
                    suffix: "dB"
                    field.placeholderText: "0.0"
                    field.validator: RegularExpressionValidator { regularExpression: /[0-9]*([.,][0-9]*)?/ }
                    field.externalText: root.lipSync ? Number(root.lipSync.scaleDB).toFixed(1) : ""

                    XWInputSlider {
                        id: boostSlider
                        objectName: "boostSlider"
                        anchors.fill: parent
                        from: 0
                        to: 30
                        stepSize: 0.1
                        snapMode: Slider.SnapAlways
                        scales: 2
                        value: root.lipSync ? root.lipSync.scaleDB : 0
                    }
                }
                SliderRow {
                    id: thresholdRow
                    objectName: "thresholdRow"
                    text: qsTr("入力しきい値")
                    slider: thresholdSlider
                    labels: ["-60dB", "0dB"]
                    prefix: "-"
                    suffix: "dB"
                    sign.visible: thresholdRow.field.text !== "" && Number(thresholdRow.field.text.replace(",", ".")) !== 0
                    field.placeholderText: "-40.0"
                    field.validator: RegularExpressionValidator { regularExpression: /[0-9]*([.,][0-9]*)?/ }
                    field.externalText: root.lipSync ? (-Number(root.lipSync.thresholdDB)).toFixed(1) : ""

                    XWVolumeThresholdSlider {
                        id: thresholdSlider
                        objectName: "thresholdSlider"
                        anchors.fill: parent
                        from: -60
                        to: 0
                        volumeFrom: -60
                        volumeTo: 0
                        volume: root.lipSync ? root.lipSync.volumePreviewDB : -60
                        value: root.lipSync ? root.lipSync.thresholdDB : -40
                    }
                }
                SliderRow {
                    id: offDelayRow
                    objectName: "offDelayRow"
                    visible: root.rizadeZizaDisabled
                    text: qsTr("口を閉じるまでの時間")
                    slider: offDelaySlider
                    labels: [offDelaySlider.from + "ms", offDelaySlider.to + "ms"]
                    suffix: "ms"
                    field.placeholderText: "300"
                    field.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                    field.externalText: root.lipSync ? String(root.lipSync.offDelayMSecs) : ""

                    XWInputSlider {
                        id: offDelaySlider
                        objectName: "offDelaySlider"
                        anchors.fill: parent
                        from: 0
                        to: 2000
                        stepSize: 1
                        value: root.lipSync ? root.lipSync.offDelayMSecs : 300
                    }
                }
                Item {
                    id: sensitivityRow
                    objectName: "sensitivityRow"
                    visible: root.rizadeZizaDisabled
                    width: parent.width
                    height: 40
                    XWText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("感度調整")
                        font.bold: true
                    }
                    XWButton {
                        id: autoSetupButton
                        objectName: "autoSetupButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 120
                        height: 30
                        text: qsTr("自動設定")
                        enabled: !root.samplingVisible
                    }
                }
                Column {
                    id: vowelRows
                    objectName: "vowelRows"
                    visible: root.rizadeZizaDisabled
                    width: parent.width
                    spacing: 4
                    XWText { text: qsTr("入力値倍率") }
                    Repeater {
                        model: ["( あ / A )", "( い / I )", "( う / U )", "( え / E )", "( お / O )"]
                        SliderRow {
                            id: vowelRow
                            required property int index
                            required property string modelData
                            readonly property alias vowelSlider: vowelSlider
                            readonly property real scale: root.vowelScales.length > index ? Number(root.vowelScales[index]) : 1
                            objectName: "vowelRow" + index
                            text: modelData
                            slider: vowelSlider
                            height: 36
                            suffix: "%"
                            field.placeholderText: "100"
                            field.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                            field.externalText: String(Math.round(100 * vowelRow.scale))
                            field.onTextEdited: root.vowelFieldEdited(vowelRow.index, vowelRow.field.text)

                            XWInputSlider {
                                id: vowelSlider
                                anchors.fill: parent
                                from: 1
                                to: 3
                                // A logarithmic scale: 0.1 at the left end, 1 in the middle, 10 at the right.
                                value: 2 + Math.log10(Math.max(0.1, vowelRow.scale))
                                onMoved: root.vowelSliderMoved(vowelRow.index, vowelSlider.value)
                            }
                        }
                    }
                }
                Column {
                    id: previewRows
                    objectName: "previewRows"
                    visible: root.rizadeZizaDisabled
                    width: parent.width
                    spacing: 4
                    XWText { text: qsTr("リップシンク出力確認") }
                    Repeater {
                        model: ["( あ / A )", "( い / I )", "( う / U )", "( え / E )", "( お / O )",
                                "( 縦 / Mouth Open )", "( 横 / Mouth Width )"]
                        Item {
                            id: meterRow
                            required property int index
                            required property string modelData
                            width: previewRows.width
                            height: 24
                            RowLabel { text: meterRow.modelData }
                            XWVolumePreview {
                                objectName: "previewMeter" + meterRow.index
                                x: 198
                                width: meterRow.width - x
                                height: 12
                                anchors.verticalCenter: parent.verticalCenter
                                from: meterRow.index === 6 ? -1 : 0
                                to: 1
                                base: 0
                                value: root.previewValues.length > meterRow.index ? Number(root.previewValues[meterRow.index]) : 0
                            }
                        }
                    }
                }
            }
            Cover {
                id: lipSyncCover
                objectName: "lipSyncCover"
                visible: !root.lipSyncOn
            }
        }
    }

    Section {
        id: mouseSection
        objectName: "mouseSection"
        title: qsTr("マウス")
        helpVisible: false

        XWSwitch {
            id: displayBasedSwitch
            objectName: "displayBasedSwitch"
            leftPadding: 0
            text: qsTr("マウスの位置をウィンドウからディスプレイ基準に変更する")
            checked: XWSettings.parameterWindow.displayBased
        }
        Item {
            width: parent.width
            height: 36
            enabled: displayBasedSwitch.checked
            RowLabel { text: qsTr("ディスプレイ") }
            XWComboBox {
                id: displayComboBox
                objectName: "displayComboBox"
                x: 198
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                model: root.screenNames
                currentIndex: root.shownDisplayIndex
            }
            Cover {
                id: displayCover
                objectName: "displayCover"
                visible: !displayBasedSwitch.checked
            }
        }
    }
}
