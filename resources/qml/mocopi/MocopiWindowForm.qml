import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The mocopi settings: port, address and status of the receiver, its start and stop, the
// sender of the current model, the blend weight and the hand-position scale.
Item {
    id: root

    property var mocopi: null
    property var sceneCtx: null
    readonly property alias portField: portField
    readonly property alias addressBox: addressBox
    readonly property alias statusText: statusText
    readonly property alias listenButton: listenButton
    readonly property alias deviceBox: deviceBox
    readonly property alias weightSlider: weightSlider
    readonly property alias weightField: weightField
    readonly property alias handSlider: handSlider
    readonly property alias handField: handField

    readonly property bool listening: mocopi ? !!mocopi.listening : false
    readonly property bool receiving: mocopi ? !!mocopi.receiving : false
    readonly property var devices: mocopi ? (mocopi.deviceList || []) : []
    readonly property string device: sceneCtx ? (sceneCtx.device || "") : ""
    readonly property real weight: mocopi ? mocopi.weight : 1
    readonly property real handScale: sceneCtx ? sceneCtx.handPositionScale : 1

    // "OFF" for no sender, the sender's entry when it is listed, none when it is not.
    function deviceIndex() {
        if (device === "")
            return 0
        const index = devices.indexOf(device)
        return index >= 0 ? index + 1 : -1
    }
    function writePort(port) { if (mocopi) mocopi.port = port }
    function writeWeight(value) { if (mocopi) mocopi.weight = value }
    function writeHandScale(value) { if (sceneCtx) sceneCtx.handPositionScale = value }

    component Label: XWText {
        Layout.preferredWidth: 150
        font.pixelSize: XWStyle.fontMedium
    }
    component EndLabel: XWText {
        font.pixelSize: 11
        color: XWStyle.noteTextColor
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 8

        RowLayout {
            Label { text: qsTr("ポート") }
            XWTextField {
                id: portField
                objectName: "portField"
                Layout.preferredWidth: 194
                Layout.preferredHeight: 36
                enabled: !root.listening
                placeholderText: "12351"
                externalText: root.mocopi ? String(root.mocopi.port) : ""
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
                onTextEdited: {
                    const value = parseInt(text, 10)
                    if (text === "" || isNaN(value)) {
                        root.writePort(12351)
                    } else if (value > 65535) {
                        root.writePort(65535)
                        text = "65535"
                    } else {
                        root.writePort(value)
                    }
                }
            }
        }
        RowLayout {
            Label { text: qsTr("PC IPアドレス") }
            XWComboBox {
                id: addressBox
                objectName: "addressBox"
                Layout.preferredWidth: 194
                Layout.preferredHeight: 36
                model: root.mocopi ? root.mocopi.ipAddressList : []
            }
        }
        RowLayout {
            Label { text: qsTr("ステータス") }
            XWText {
                id: statusText
                objectName: "statusText"
                text: !root.listening ? qsTr("● 未接続") : !root.receiving ? qsTr("● 接続待機中") : qsTr("● 接続中")
                color: !root.listening ? XWStyle.disconnectedColor
                                       : !root.receiving ? XWStyle.waitingColor : XWStyle.connectedColor
            }
        }
        XWButton {
            id: listenButton
            objectName: "listenButton"
            Layout.preferredWidth: 300
            Layout.preferredHeight: 52
            Layout.alignment: Qt.AlignHCenter
            radius: 8
            text: root.listening ? qsTr("接続停止") : qsTr("接続開始")
            mainColor: root.listening ? XWStyle.runningButtonColor : "transparent"
            borderColor: root.listening ? XWStyle.runningButtonColor : XWStyle.medThemeColor
            textColor: root.listening ? XWStyle.mainTextColor : XWStyle.lightThemeColor
            hoveredMainColor: root.listening ? XWStyle.hoveredRunningButtonColor : "transparent"
            hoveredBorderColor: root.listening ? XWStyle.hoveredRunningButtonColor : XWStyle.lightThemeColor
            hoveredTextColor: root.listening ? XWStyle.mainTextColor : XWStyle.lightThemeColor
            onClicked: if (root.mocopi) root.mocopi.listening = !root.mocopi.listening
        }
        RowLayout {
            Label { text: qsTr("使用するデバイス") }
            XWComboBox {
                id: deviceBox
                objectName: "deviceBox"
                Layout.preferredWidth: 194
                Layout.preferredHeight: 36
                model: ["OFF"].concat(root.devices)
                currentIndex: root.deviceIndex()
                onActivated: (index) => {
                    if (root.sceneCtx)
                        root.sceneCtx.device = index <= 0 ? "" : root.devices[index - 1]
                    // The choice shows what the model follows, also when the write changed nothing.
                    currentIndex = Qt.binding(root.deviceIndex)
                }
            }
        }
        RowLayout {
            Label { text: qsTr("ブレンド割合") }
            ColumnLayout {
                spacing: 0
                Layout.preferredWidth: 130
                XWInputSlider {
                    id: weightSlider
                    objectName: "weightSlider"
                    Layout.fillWidth: true
                    from: -1
                    to: 1
                    value: Math.log10(root.weight > 0 ? root.weight : 1)
                    onMoved: root.writeWeight(Math.pow(10, value))
                }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 16
                    EndLabel { anchors.left: parent.left; text: qsTr("カメラ優先") }
                    EndLabel { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("バランス") }
                    EndLabel { anchors.right: parent.right; text: qsTr("mocopi優先") }
                }
            }
            XWTextField {
                id: weightField
                objectName: "weightField"
                Layout.preferredWidth: 56
                radius: 8
                placeholderText: "1"
                externalText: root.weight.toFixed(2)
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["ufloat"] }
                onTextEdited: {
                    const value = parseFloat(text.replace(",", "."))
                    if (text === "" || isNaN(value))
                        root.writeWeight(1)
                    else if (value < 0.1)
                        root.writeWeight(0.1)
                    else if (value > 10)
                        root.writeWeight(10)
                    else
                        root.writeWeight(value)
                }
            }
        }
        XWText {
            text: qsTr("入力倍率")
            font.pixelSize: XWStyle.fontBig
        }
        RowLayout {
            Label { text: qsTr("手の位置") }
            XWInputSlider {
                id: handSlider
                objectName: "handSlider"
                Layout.preferredWidth: 130
                from: -2
                to: 2
                value: Math.log2(root.handScale > 0 ? root.handScale : 1)
                onMoved: root.writeHandScale(Math.pow(2, value))
            }
            Row {
                spacing: 4
                XWTextField {
                    id: handField
                    objectName: "handField"
                    width: 56
                    placeholderText: "100"
                    externalText: String(Math.round(root.handScale * 100))
                    validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint3"] }
                    onTextEdited: {
                        const value = parseInt(text, 10)
                        if (text === "" || isNaN(value)) {
                            root.writeHandScale(1)
                        } else if (value < 25) {
                            root.writeHandScale(0.25)
                        } else if (value > 400) {
                            root.writeHandScale(4)
                            text = "400"
                        } else {
                            root.writeHandScale(value / 100)
                        }
                    }
                }
                XWText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "%"
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
