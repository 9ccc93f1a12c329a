import QtQuick
import XWContext as App
import "../component"

// The send-to-phone panel: the selected model goes to the chosen phone through the phone
// context. The phone is named by its place in the list and by its address, so a list that
// changed since it was shown cannot send the model to another phone.
SendModelToMobileForm {
    id: root

    // The model to send: a row of the model list ({name, iconSrc, modelSrc}), or null.
    property var selectedModel: null
    property var mobile: App.VizaGui.mobile
    property var input: App.VizaGui.input
    property var helpWindow: null
    readonly property var deviceAddresses: input ? (input.mobileAddressList || []) : []
    // The phone chosen, by address: the list may shift or refill while the panel shows.
    property string chosenAddress: ""

    signal cancelButtonClicked()
    signal sendButtonClicked()

    modelName: selectedModel ? (selectedModel.name || "") : ""
    modelIcon: selectedModel && selectedModel.iconSrc ? selectedModel.iconSrc : ""
    modelSrc: selectedModel ? String(selectedModel.modelSrc || "") : ""
    deviceNames: input ? (input.mobileNameList || []) : []

    deviceComboBox.onActivated: (index) => {
        console.log("mobile device selected:", index, deviceNames[index])
        chosenAddress = index >= 0 ? (deviceAddresses[index] || "") : ""
    }
    deviceComboBox.onCurrentIndexChanged: {
        console.log("mobile device currentIndex changed:", deviceComboBox.currentIndex,
                    deviceNames[deviceComboBox.currentIndex])
    }
    onDeviceNamesChanged: Qt.callLater(restoreChoice)
    onDeviceAddressesChanged: Qt.callLater(restoreChoice)

    // After the list changed: the chosen phone where it now is, or no choice.
    function restoreChoice() {
        deviceComboBox.currentIndex = chosenAddress !== "" ? deviceAddresses.indexOf(chosenAddress) : -1
    }
    function clearChoice() {
        chosenAddress = ""
        restoreChoice()
    }
    cancelButton.onClicked: root.cancelButtonClicked()
    sendButton.onClicked: {
        const index = deviceComboBox.currentIndex
        console.log("Send model to mobile:", root.modelSrc)
        if (root.mobile)
            root.mobile.sendModel(index, root.modelSrc, index >= 0 ? (root.deviceAddresses[index] || "") : "")
        root.sendButtonClicked()
    }
    helpButton.onClicked: root.showHelp()

    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            helpWindow = component.status === Component.Ready
                    ? component.createObject(root, { type: "modelTransfer", headerText: qsTr("モデル送信機能") }) : null
            if (!helpWindow) {
                console.log("Error creating object", component.errorString())
                return
            }
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow, root.Window.window)
        helpWindow.show()
        helpWindow.raise()
    }
}
