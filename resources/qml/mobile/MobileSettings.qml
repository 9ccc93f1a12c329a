import QtQuick
import "../component"

// The phone connection panel: what its form shows, read from the phone context, and what its
// controls write back. The USB error dialog opens whenever the USB link reports an error.
MobileSettingsForm {
    id: root

    property var helpWindow: null
    readonly property alias usbErrorDialog: usbErrorDialog

    portField.onTextEdited: {
        const value = parseInt(portField.text, 10)
        if (portField.text === "" || isNaN(value)) {
            root.writePort(54321)
        } else if (value > 65535) {
            root.writePort(65535)
            portField.text = "65535"
        } else {
            root.writePort(value)
        }
    }
    onPortResetClicked: root.writePort(54321)
    beaconSwitch.onToggled: if (root.mobile) root.mobile.beaconEnabled = !root.mobile.beaconEnabled
    wifiButton.onClicked: if (root.mobile) root.mobile.wifiRunning = !root.mobile.wifiRunning
    usbButton.onClicked: if (root.mobile) root.mobile.usbRunning = !root.mobile.usbRunning
    onHelpClicked: root.showHelp()

    function writePort(port) {
        if (root.mobile)
            root.mobile.port = port
    }

    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            helpWindow = component.status === Component.Ready
                    ? component.createObject(root, { type: "mobileSettings", headerText: qsTr("モバイル接続") }) : null
            if (!helpWindow) {
                console.warn("Error creating object", component.errorString())
                return
            }
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow, root.Window.window)
        helpWindow.show()
        helpWindow.raise()
    }

    Connections {
        target: root.mobile || null
        ignoreUnknownSignals: true
        function onUsbErrorChanged() {
            if (root.mobile.usbError) {
                XWFunctions.putInCenter(usbErrorDialog, root.Window.window)
                usbErrorDialog.show()
            }
        }
    }

    XWDialog {
        id: usbErrorDialog
        objectName: "usbErrorDialog"
        width: 460
        height: totalHeight
        title: qsTr("USB接続エラー")
        error: true
        cancelVisible: false
        rejectVisible: false
        acceptText: "OK"
        mainTextFormat: Text.PlainText
        mainText: qsTr("USB接続を開始できませんでした。") + "\n"
                  + (Qt.platform.os === "windows"
                     ? qsTr("「Appleデバイス」または「iTunes」がインストールされていることをご確認ください。\nインストール済みでも認識されない場合は、上記アプリを起動してから接続をお試しください。")
                     : qsTr("USBが正しく接続されているかご確認ください。"))
    }
}
