import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"
import XWContext as App

// The phone connection panel's layout: a tab bar for Wi-Fi and USB, and one page for each link
// with its settings, its status and its connect button.
Item {
    id: root

    property var mobile: null
    readonly property alias portField: portField
    readonly property alias portResetButton: portResetButton
    readonly property alias addressBox: addressBox
    readonly property alias beaconSwitch: beaconSwitch
    readonly property alias wifiButton: wifiButton
    readonly property alias usbButton: usbButton
    readonly property alias helpButton: helpButton
    readonly property alias wifiTab: wifiTab
    readonly property alias usbTab: usbTab
    readonly property alias wifiStatus: wifiStatus
    readonly property alias usbStatus: usbStatus
    readonly property alias usbNameText: usbNameText

    signal portResetClicked()
    signal helpClicked()

    readonly property bool wifiRunning: mobile ? !!mobile.wifiRunning : false
    readonly property bool usbRunning: mobile ? !!mobile.usbRunning : false
    readonly property var usbNames: mobile ? (mobile.usbNameList || []) : []

    width: 400
    height: 400
    state: "wifi"
    states: [
        State { name: "wifi"; PropertyChanges { target: pages; currentIndex: 0 } },
        State { name: "usb"; PropertyChanges { target: pages; currentIndex: 1 } }
    ]

    // The status line of one link: the first flag that holds names it.
    function statusText(flags) {
        if (flags.disconnected) return qsTr("● 未接続")
        if (flags.waiting) return qsTr("● 接続待機中")
        if (flags.connected) return qsTr("● 接続済み")
        if (flags.missing) return qsTr("● 接続エラー")
        if (flags.undetected) return qsTr("● 接続エラー(未検出)")
        if (flags.error) return qsTr("● エラー")
        return "Unknown"
    }
    function statusColor(flags) {
        if (flags.disconnected) return XWStyle.disconnectedColor
        if (flags.waiting) return XWStyle.waitingColor
        if (flags.connected) return XWStyle.connectedColor
        if (flags.missing || flags.undetected || flags.error) return XWStyle.errorColor
        return XWStyle.disconnectedColor
    }
    readonly property var wifiFlags: ({
        disconnected: mobile ? !!mobile.wifiDisconnected : true,
        waiting: mobile ? !!mobile.wifiWaiting : false,
        connected: mobile ? !!mobile.wifiConnected : false,
        missing: mobile ? !!mobile.wifiMissing : false,
        undetected: mobile ? !!mobile.wifiUndetected : false,
        error: false
    })
    readonly property var usbFlags: ({
        disconnected: mobile ? !!mobile.usbDisconnected : true,
        waiting: mobile ? !!mobile.usbWaiting : false,
        connected: mobile ? !!mobile.usbConnected : false,
        missing: mobile ? !!mobile.usbMissing : false,
        undetected: mobile ? !!mobile.usbUndetected : false,
        error: mobile ? !!mobile.usbError : false
    })

    component Label: XWText {
        Layout.preferredWidth: 110
        font.pixelSize: XWStyle.fontMedium
    }
    component Note: XWText {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: XWStyle.noteTextColor
        font.pixelSize: XWStyle.fontSmall
    }
    component ConnectButton: XWButton {
        property bool running: false
        Layout.fillWidth: true
        Layout.preferredHeight: 52
        radius: 8
        mainColor: running ? XWStyle.runningButtonColor : "transparent"
        borderColor: running ? XWStyle.runningButtonColor : XWStyle.medThemeColor
        textColor: running ? XWStyle.mainTextColor : XWStyle.lightThemeColor
        hoveredMainColor: running ? XWStyle.hoveredRunningButtonColor : "transparent"
        hoveredBorderColor: running ? XWStyle.hoveredRunningButtonColor : XWStyle.lightThemeColor
        hoveredTextColor: running ? XWStyle.mainTextColor : XWStyle.lightThemeColor
    }

    Rectangle {
        id: tabBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 20
        height: 44
        radius: 8
        color: XWStyle.popupColor

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 16
            XWRadioButton {
                id: wifiTab
                objectName: "wifiTab"
                text: "Wi-Fi"
                checked: root.state === "wifi"
                onClicked: root.state = "wifi"
            }
            XWRadioButton {
                id: usbTab
                objectName: "usbTab"
                text: "USB"
                checked: root.state === "usb"
                onClicked: root.state = "usb"
            }
            Item { Layout.fillWidth: true }
            Item {
                id: helpButton
                objectName: "helpButton"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                XWSVGImage {
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    source: "qrc:/qml/images/icon/help.svg"
                    color: XWStyle.helpButtonColor
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.helpClicked()
                }
            }
        }
    }

    StackLayout {
        id: pages
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 16

        ColumnLayout {
            objectName: "wifiPage"
            spacing: 12
            RowLayout {
                Label { text: qsTr("ポート") }
                XWTextField {
                    id: portField
                    objectName: "portField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    enabled: !root.wifiRunning
                    placeholderText: "54321"
                    externalText: root.mobile ? String(root.mobile.port) : ""
                    validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
                    rightPadding: 32
                    Rectangle {
                        id: portResetButton
                        objectName: "portResetButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        radius: 5
                        color: resetArea.containsMouse ? XWStyle.hoveredColor : "transparent"
                        XWSVGImage {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            source: "qrc:/qml/images/icon/rewind.svg"
                        }
                        MouseArea {
                            id: resetArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.portResetClicked()
                        }
                        XWToolTip {
                            visible: resetArea.containsMouse
                            delay: 500
                            text: qsTr("初期値に戻す")
                        }
                    }
                }
            }
            RowLayout {
                Label { text: qsTr("PC IPアドレス") }
                XWComboBox {
                    id: addressBox
                    objectName: "addressBox"
                    Layout.fillWidth: true
                    model: root.mobile ? root.mobile.ipAddressList : []
                }
            }
            Note { text: "※" + qsTr("orvena VIZA TRACKERにポートとIPアドレスを入力してください。") }
            RowLayout {
                XWText {
                    Layout.fillWidth: true
                    text: qsTr("TRACKERにIPアドレスを送信する")
                }
                XWSwitch {
                    id: beaconSwitch
                    objectName: "beaconSwitch"
                    checked: root.mobile ? !!root.mobile.beaconEnabled : false
                }
            }
            RowLayout {
                Label { text: qsTr("ステータス") }
                XWText {
                    id: wifiStatus
                    objectName: "wifiStatus"
                    text: root.statusText(root.wifiFlags)
                    color: root.statusColor(root.wifiFlags)
                }
            }
            Item { Layout.fillHeight: true }
            ConnectButton {
                id: wifiButton
                objectName: "wifiButton"
                running: root.wifiRunning
                text: root.wifiRunning ? qsTr("接続停止") : qsTr("Wi-Fiで接続")
            }
        }

        ColumnLayout {
            objectName: "usbPage"
            spacing: 12
            XWText {
                text: qsTr("接続中のiPhone")
                color: root.usbNames.length === 0 ? XWStyle.noteTextColor : XWStyle.mainTextColor
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: XWStyle.cardFrameColor
                XWText {
                    id: usbNameText
                    objectName: "usbNameText"
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    verticalAlignment: Text.AlignVCenter
                    // A phone's name is the phone's own text: one line of the box.
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: root.usbNames.length > 0 ? App.XWShownText.line(root.usbNames[0]) : qsTr("接続を開始してください")
                    color: root.usbNames.length > 0 ? XWStyle.mainTextColor : XWStyle.noteTextColor
                }
            }
            Note {
                color: XWStyle.mainTextColor
                text: qsTr("USB接続はWi-Fi接続よりも安定した通信が可能です。")
            }
            Note { text: "※" + qsTr("PCとiPhoneをUSBケーブルでつなげ、iPhoneアプリorvena VIZA TRACKERで PC接続 > USBタブ > USBで接続 をタップ後、PC側で USBで接続 をクリックしてください。") }
            Note { text: "※" + qsTr("接続できない場合はヘルプをご確認ください。\n解決しない場合は、Wi-Fi接続をご利用ください。") }
            RowLayout {
                Label { text: qsTr("ステータス") }
                XWText {
                    id: usbStatus
                    objectName: "usbStatus"
                    text: root.statusText(root.usbFlags)
                    color: root.statusColor(root.usbFlags)
                }
            }
            Item { Layout.fillHeight: true }
            ConnectButton {
                id: usbButton
                objectName: "usbButton"
                running: root.usbRunning
                text: root.usbRunning ? qsTr("接続停止") : qsTr("USBで接続")
            }
        }
    }
}
