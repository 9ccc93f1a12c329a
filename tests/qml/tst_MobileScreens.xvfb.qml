import QtQuick
import QtQuick.Window
import QtTest
import XWContext
import "qrc:/qml/component"
import "qrc:/qml/mobile"
import "qrc:/qml/mocopi"
import "qrc:/qml/camera"

// The phone and mocopi panels over stand-in contexts that record what the panels write.
Item {
    id: scene
    width: 600
    height: 640

    Component {
        id: mobileComponent
        QtObject {
            property var ipAddressList: ["192.168.0.10", "10.0.0.3"]
            property int port: 54321
            property bool beaconEnabled: false
            property bool wifiRunning: false
            property bool wifiDisconnected: true
            property bool wifiWaiting: false
            property bool wifiConnected: false
            property bool wifiMissing: false
            property bool wifiUndetected: false
            property var usbNameList: []
            property bool usbRunning: false
            property bool usbDisconnected: true
            property bool usbWaiting: false
            property bool usbConnected: false
            property bool usbMissing: false
            property bool usbUndetected: false
            property bool usbError: false
            property var sent: []
            function sendModel(index, url, address) {
                sent = sent.concat([[index, url, address]])
                return true
            }
        }
    }
    Component {
        id: inputComponent
        QtObject {
            property var mobileNameList: []
            property var mobileAddressList: []
        }
    }
    Component {
        id: mocopiComponent
        QtObject {
            property var ipAddressList: ["127.0.0.1", "192.168.0.10"]
            property int port: 12351
            property bool listening: false
            property bool receiving: false
            property var deviceList: []
            property real weight: 1
        }
    }
    Component {
        id: mocopiSceneComponent
        QtObject {
            property string device: ""
            property real handPositionScale: 1
        }
    }
    Component { id: panelComponent; MobileSettings { } }
    Component { id: labelledSwitchComponent; XWSwitch { text: "音声を送る" } }
    Component { id: sendComponent; SendModelToMobile { } }
    Component { id: cameraMenuComponent; CameraSettings { } }
    Component { id: popupComponent; SendModelToMobilePopup { } }
    Component { id: mocopiFormComponent; MocopiWindowForm { width: 432; height: 540 } }

    TestCase {
        name: "MobileScreens"
        when: windowShown

        function setStatus(ctx, prefix, name) {
            for (const flag of ["Disconnected", "Waiting", "Connected", "Missing", "Undetected"])
                ctx[prefix + flag] = false
            if (prefix === "usb")
                ctx.usbError = false
            if (name !== "")
                ctx[prefix + name] = true
        }
        function typeInto(field, text) {
            mouseClick(field)
            verify(field.activeFocus)
            field.selectAll()
            if (text === "")
                keyClick(Qt.Key_Backspace)
            for (const c of text)
                keyClick(c)
        }

        function test_statusLines_data() {
            return [
                { tag: "disconnected", flag: "Disconnected", text: "● 未接続", color: XWStyle.disconnectedColor },
                { tag: "waiting", flag: "Waiting", text: "● 接続待機中", color: XWStyle.waitingColor },
                { tag: "connected", flag: "Connected", text: "● 接続済み", color: XWStyle.connectedColor },
                { tag: "missing", flag: "Missing", text: "● 接続エラー", color: XWStyle.errorColor },
                { tag: "undetected", flag: "Undetected", text: "● 接続エラー(未検出)", color: XWStyle.errorColor },
                { tag: "error", flag: "Error", text: "● エラー", color: XWStyle.errorColor, usbOnly: true },
                { tag: "none", flag: "", text: "Unknown", color: XWStyle.disconnectedColor }
            ]
        }
        function test_statusLines(data) {
            const ctx = createTemporaryObject(mobileComponent, scene)
            const panel = createTemporaryObject(panelComponent, scene, { mobile: ctx })
            setStatus(ctx, "wifi", data.usbOnly ? "" : data.flag)
            compare(panel.wifiStatus.text, data.usbOnly ? "Unknown" : data.text)
            compare(String(panel.wifiStatus.color), String(Qt.color(data.usbOnly ? XWStyle.disconnectedColor : data.color)))
            setStatus(ctx, "usb", data.flag)
            compare(panel.usbStatus.text, data.text)
            compare(String(panel.usbStatus.color), String(Qt.color(data.color)))
        }

        function test_portField() {
            const ctx = createTemporaryObject(mobileComponent, scene)
            const panel = createTemporaryObject(panelComponent, scene, { mobile: ctx })
            waitForRendering(panel)
            compare(panel.portField.text, "54321")
            typeInto(panel.portField, "70000")
            compare(ctx.port, 65535)
            compare(panel.portField.text, "65535")
            typeInto(panel.portField, "1234")
            compare(ctx.port, 1234)
            typeInto(panel.portField, "")
            compare(ctx.port, 54321)
            typeInto(panel.portField, "x")
            compare(panel.portField.text, "", "the field takes digits only")
            ctx.port = 4000
            panel.portResetClicked()
            compare(ctx.port, 54321)
            panel.portField.focus = false
            ctx.wifiRunning = true
            verify(!panel.portField.enabled, "no port change while the server runs")
        }

        // The texts a person sees: every visible text item's, under item.
        function shownTexts(item) {
            let texts = []
            if (!item.visible)
                return texts
            // Text and its kin have a text format; a control's own text shows only through them.
            if (item.textFormat !== undefined && item.text !== "")
                texts.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                texts = texts.concat(shownTexts(item.children[i]))
            return texts
        }

        function test_theBeaconSwitchShowsNoPlaceholderLabel() {
            // The sentence beside the switch is its label; the switch itself shows none.
            const ctx = createTemporaryObject(mobileComponent, scene)
            const panel = createTemporaryObject(panelComponent, scene, { mobile: ctx })
            waitForRendering(panel)
            const texts = shownTexts(panel)
            verify(texts.indexOf("TRACKERにIPアドレスを送信する") >= 0, texts.join(" | "))
            verify(texts.indexOf("switch") < 0, texts.join(" | "))
            compare(shownTexts(panel.beaconSwitch), [])
            // A switch given a label still shows it.
            const labelled = createTemporaryObject(labelledSwitchComponent, scene)
            compare(shownTexts(labelled), ["音声を送る"])
        }

        function test_beaconAndConnectButtons() {
            const ctx = createTemporaryObject(mobileComponent, scene)
            const panel = createTemporaryObject(panelComponent, scene, { mobile: ctx })
            waitForRendering(panel)
            mouseClick(panel.beaconSwitch)
            verify(ctx.beaconEnabled)
            mouseClick(panel.beaconSwitch)
            verify(!ctx.beaconEnabled)
            compare(panel.wifiButton.text, "Wi-Fiで接続")
            mouseClick(panel.wifiButton)
            verify(ctx.wifiRunning)
            compare(panel.wifiButton.text, "接続停止")
            compare(String(panel.wifiButton.mainColor), String(Qt.color(XWStyle.runningButtonColor)))
            mouseClick(panel.wifiButton)
            verify(!ctx.wifiRunning)
            compare(String(panel.wifiButton.mainColor), String(Qt.color("transparent")))
            compare(panel.addressBox.count, 2)

            mouseClick(panel.usbTab)
            compare(panel.state, "usb")
            compare(panel.usbButton.text, "USBで接続")
            compare(panel.usbNameText.text, "接続を開始してください")
            mouseClick(panel.usbButton)
            verify(ctx.usbRunning)
            compare(panel.usbButton.text, "接続停止")
            ctx.usbNameList = ["<b>Kei</b>", "other"]
            compare(panel.usbNameText.text, "<b>Kei</b>")
            compare(panel.usbNameText.textFormat, Text.PlainText)
            mouseClick(panel.wifiTab)
            compare(panel.state, "wifi")
        }

        function test_usbErrorDialogOpensOnError() {
            const ctx = createTemporaryObject(mobileComponent, scene)
            const panel = createTemporaryObject(panelComponent, scene, { mobile: ctx })
            verify(!panel.usbErrorDialog.visible)
            ctx.usbError = true
            tryVerify(function () { return panel.usbErrorDialog.visible })
            compare(panel.usbErrorDialog.title, "USB接続エラー")
            verify(panel.usbErrorDialog.mainText.indexOf("USB接続を開始できませんでした。") === 0)
            verify(panel.usbErrorDialog.mainText.indexOf("USBが正しく接続されているかご確認ください。") > 0)
            panel.usbErrorDialog.close()
            ctx.usbError = false
            verify(!panel.usbErrorDialog.visible, "an error going away opens nothing")
        }

        function test_sendPanel() {
            const ctx = createTemporaryObject(mobileComponent, scene)
            const input = createTemporaryObject(inputComponent, scene)
            const panel = createTemporaryObject(sendComponent, scene, {
                mobile: ctx, input: input,
                selectedModel: { name: "Nori", iconSrc: "", modelSrc: "file:///models/Nori/Nori.model3.json" }
            })
            waitForRendering(panel)
            const path = findChild(panel, "modelPathText")
            compare(path.text, "/models/Nori/Nori.model3.json")
            // No phone: the list is off and says so.
            verify(!panel.deviceComboBox.enabled)
            compare(String(panel.noDeviceText.color), String(Qt.color(XWStyle.noteTextColor)))
            verify(!panel.sendButton.enabled)

            input.mobileNameList = ["Kei", "192.168.0.5"]
            input.mobileAddressList = ["usb-1", "192.168.0.5"]
            verify(panel.deviceComboBox.enabled)
            tryCompare(panel.deviceComboBox, "currentIndex", -1)
            verify(!panel.sendButton.enabled, "sending needs a chosen phone")
            compare(String(panel.noDeviceText.color), String(Qt.color("transparent")))
            panel.deviceComboBox.currentIndex = 1
            panel.deviceComboBox.activated(1)
            verify(panel.sendButton.enabled)
            // A phone leaving ahead of the chosen one: the choice moves with its phone.
            input.mobileNameList = ["192.168.0.5"]
            input.mobileAddressList = ["192.168.0.5"]
            tryCompare(panel.deviceComboBox, "currentIndex", 0)
            input.mobileNameList = ["Kei", "192.168.0.5"]
            input.mobileAddressList = ["usb-1", "192.168.0.5"]
            tryCompare(panel.deviceComboBox, "currentIndex", 1)
            const sentSpy = createTemporaryObject(spyComponent, scene, { target: panel, signalName: "sendButtonClicked" })
            mouseClick(panel.sendButton)
            compare(ctx.sent.length, 1)
            compare(ctx.sent[0][0], 1)
            compare(ctx.sent[0][1], "file:///models/Nori/Nori.model3.json")
            compare(ctx.sent[0][2], "192.168.0.5", "the chosen phone's address goes along")
            compare(sentSpy.count, 1)
        }

        function test_theCameraMenuOpensBothWindows() {
            const menu = createTemporaryObject(cameraMenuComponent, scene, { mainWindow: scene.Window.window })
            menu.openMobileSettingsWindow()
            verify(menu.mobileSettingsWindow)
            tryVerify(function () { return menu.mobileSettingsWindow.visible })
            compare(menu.mobileSettingsWindow.title, "モバイル接続")
            menu.openMocopiWindow()
            verify(menu.mocopiWindow)
            tryVerify(function () { return menu.mocopiWindow.visible })
            compare(menu.mocopiWindow.title, "mocopi 設定 【】")
            menu.mobileSettingsWindow.close()
            menu.mocopiWindow.close()
        }

        function test_sendPopupOpensOnlyForAModel() {
            const ctx = createTemporaryObject(mobileComponent, scene)
            const input = createTemporaryObject(inputComponent, scene, { mobileNameList: ["Kei"], mobileAddressList: ["usb-1"] })
            const popup = createTemporaryObject(popupComponent, scene)
            popup.panel.mobile = ctx
            popup.panel.input = input
            verify(!popup.openFor(null))
            verify(!popup.opened)
            verify(popup.openFor({ name: "Nori", iconSrc: "", modelSrc: "/models/Nori/Nori.model3.json" }))
            tryVerify(function () { return popup.opened })
            compare(popup.panel.deviceComboBox.currentIndex, -1, "each opening starts without a phone")
            mouseClick(popup.panel.cancelButton)
            tryVerify(function () { return !popup.visible })
            compare(ctx.sent.length, 0)
            verify(popup.openFor({ name: "Nori", iconSrc: "", modelSrc: "/models/Nori/Nori.model3.json" }))
            tryVerify(function () { return popup.opened })
            popup.panel.deviceComboBox.currentIndex = 0
            popup.panel.deviceComboBox.activated(0)
            mouseClick(popup.panel.sendButton)
            tryVerify(function () { return !popup.visible })
            compare(ctx.sent.length, 1)
            compare(ctx.sent[0][2], "usb-1")
            // The model going away closes it.
            verify(popup.openFor({ name: "Nori", iconSrc: "", modelSrc: "/models/Nori/Nori.model3.json" }))
            tryVerify(function () { return popup.opened })
            popup.selectedModel = null
            tryVerify(function () { return !popup.visible })
        }

        function test_mocopiStatusAndButton() {
            const ctx = createTemporaryObject(mocopiComponent, scene)
            const form = createTemporaryObject(mocopiFormComponent, scene, { mocopi: ctx })
            waitForRendering(form)
            compare(form.statusText.text, "● 未接続")
            compare(String(form.statusText.color), String(Qt.color(XWStyle.disconnectedColor)))
            mouseClick(form.listenButton)
            verify(ctx.listening)
            compare(form.listenButton.text, "接続停止")
            compare(form.statusText.text, "● 接続待機中")
            compare(String(form.statusText.color), String(Qt.color(XWStyle.waitingColor)))
            ctx.receiving = true
            compare(form.statusText.text, "● 接続中")
            compare(String(form.statusText.color), String(Qt.color(XWStyle.connectedColor)))
            verify(!form.portField.enabled)
            mouseClick(form.listenButton)
            verify(!ctx.listening)
            compare(form.listenButton.text, "接続開始")
            compare(form.addressBox.count, 2)
            compare(form.addressBox.textAt(0), "127.0.0.1")
        }

        function test_mocopiPortField() {
            const ctx = createTemporaryObject(mocopiComponent, scene)
            const form = createTemporaryObject(mocopiFormComponent, scene, { mocopi: ctx })
            waitForRendering(form)
            typeInto(form.portField, "70000")
            compare(ctx.port, 65535)
            compare(form.portField.text, "65535")
            typeInto(form.portField, "")
            compare(ctx.port, 12351)
            typeInto(form.portField, "4000")
            compare(ctx.port, 4000)
        }

        function test_mocopiDevices() {
            const ctx = createTemporaryObject(mocopiComponent, scene)
            const sceneCtx = createTemporaryObject(mocopiSceneComponent, scene)
            const form = createTemporaryObject(mocopiFormComponent, scene, { mocopi: ctx, sceneCtx: sceneCtx })
            compare(form.deviceBox.count, 1)
            compare(form.deviceBox.textAt(0), "OFF")
            compare(form.deviceBox.currentIndex, 0)
            ctx.deviceList = ["127.0.0.1", "192.168.0.7"]
            compare(form.deviceBox.count, 3)
            sceneCtx.device = "192.168.0.7"
            compare(form.deviceBox.currentIndex, 2)
            sceneCtx.device = "10.0.0.9"
            compare(form.deviceBox.currentIndex, -1, "a sender no longer listed is not shown as chosen")
            form.deviceBox.activated(1)
            compare(sceneCtx.device, "127.0.0.1")
            compare(form.deviceBox.currentIndex, 1)
            form.deviceBox.activated(0)
            compare(sceneCtx.device, "")
            compare(form.deviceBox.currentIndex, 0)
        }

        function test_mocopiWeightAndHandFields() {
            const ctx = createTemporaryObject(mocopiComponent, scene)
            const sceneCtx = createTemporaryObject(mocopiSceneComponent, scene)
            const form = createTemporaryObject(mocopiFormComponent, scene, { mocopi: ctx, sceneCtx: sceneCtx })
            waitForRendering(form)
            compare(form.weightField.text, "1.00")
            fuzzyCompare(form.weightSlider.value, 0, 1e-6)
            ctx.weight = 10
            fuzzyCompare(form.weightSlider.value, 1, 1e-6)
            typeInto(form.weightField, "0.05")
            compare(ctx.weight, 0.1)
            typeInto(form.weightField, "20")
            compare(ctx.weight, 10)
            typeInto(form.weightField, "")
            compare(ctx.weight, 1)
            typeInto(form.weightField, "2.5")
            compare(ctx.weight, 2.5)
            form.weightField.focus = false
            compare(form.weightField.text, "2.50")

            compare(form.handField.text, "100")
            typeInto(form.handField, "500")
            compare(sceneCtx.handPositionScale, 4)
            compare(form.handField.text, "400")
            typeInto(form.handField, "10")
            compare(sceneCtx.handPositionScale, 0.25)
            typeInto(form.handField, "")
            compare(sceneCtx.handPositionScale, 1)
            typeInto(form.handField, "150")
            compare(sceneCtx.handPositionScale, 1.5)
            form.handField.focus = false
            compare(form.handField.text, "150")
            sceneCtx.handPositionScale = 2
            fuzzyCompare(form.handSlider.value, 1, 1e-6)
        }
    }

    Component { id: spyComponent; SignalSpy { } }
}
