import QtQuick
import QtTest
import "qrc:/qml/morvex"

// The editor link's window and export notice over a stand-in of the link's context.
Item {
    id: scene
    width: 100
    height: 100

    Component {
        id: linkComponent
        QtObject {
            property int port: 22033
            property bool active: false
            property bool modelLocked: false
            property url modelIcon: ""
            property string modelName: "Nori"
            property bool sendingParameters: false
            property bool includesPhysics: false
            property bool physicsWindowOnly: false
            property bool insertDelay: false
            readonly property int maximumDelayMs: 5000
            property int delayMs: 1000
            property bool notifyExported: false
            property bool forceOverwriting: false
        }
    }
    Component { id: windowComponent; MorvexWindow {} }
    Component { id: dialogComponent; CopyDialog {} }

    TestCase {
        name: "MorvexWindow"
        when: windowShown

        function openWindow() {
            const link = createTemporaryObject(linkComponent, scene)
            const window = createTemporaryObject(windowComponent, scene, { ctx: link })
            window.show()
            tryVerify(function () { return window.visible && window.contentItem.width === window.width })
            return window
        }

        function test_numberFields_data() {
            return [
                { tag: "port above the largest", field: "portField", value: "port", text: "70000", expected: 65535, shown: "65535" },
                { tag: "port cleared", field: "portField", value: "port", text: "", expected: 22033 },
                { tag: "port", field: "portField", value: "port", text: "22100", expected: 22100, shown: "22100" },
                { tag: "delay above the longest", field: "delayField", value: "delayMs", text: "9000", expected: 5000, shown: "5000" },
                { tag: "delay cleared", field: "delayField", value: "delayMs", text: "", expected: 1000 },
                { tag: "delay", field: "delayField", value: "delayMs", text: "250", expected: 250, shown: "250" },
            ]
        }
        function test_numberFields(data) {
            const window = openWindow()
            const field = window[data.field]
            field.forceActiveFocus()
            field.text = "123"
            field.text = data.text
            compare(window.ctx[data.value], data.expected)
            if (data.shown !== undefined)
                compare(field.text, data.shown)
        }

        function test_thePortIsFixedWhileTheLinkIsOn() {
            const window = openWindow()
            verify(window.portField.enabled)
            window.ctx.active = true
            verify(!window.portField.enabled)
        }

        function test_theLockButtonInvertsTheLock() {
            const window = openWindow()
            compare(window.lockButton.opacity, 0.5)
            mouseClick(window.lockButton)
            verify(window.ctx.modelLocked)
            compare(window.lockButton.opacity, 1)
        }

        function test_notice_data() {
            return [
                { tag: "new", overwrite: false },
                { tag: "overwrite", overwrite: true },
            ]
        }
        function test_notice(data) {
            const dialog = createTemporaryObject(dialogComponent, scene, { filePath: "/models/Nori/Nori.moc3", overwrite: data.overwrite })
            dialog.show()
            tryVerify(function () { return dialog.visible })
            const message = findChild(dialog.contentItem, "message")
            verify(message.text.indexOf("Nori.moc3") >= 0, message.text)
            verify(message.text.indexOf("/models") < 0, message.text)
            verify(dialog.height >= message.height + 148)
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"accepted\" }", scene)
            spy.target = dialog
            mouseClick(dialog.acceptButton)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "/models/Nori/Nori.moc3")
            verify(!dialog.visible)
        }
    }
}
