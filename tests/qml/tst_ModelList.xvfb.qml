import QtQuick
import QtQuick.Window
import QtTest
import XWContext
import "qrc:/qml/component"
import "qrc:/qml/model_list"

// The model list window over a stand-in library, phone context and input settings: the cards
// and their selection, the selection kept across a reload, and the more-menu's entry that sends
// the selected model to a phone.
Item {
    id: scene
    width: 1010
    height: 610

    ListModel {
        id: rows
        signal reloaded()
    }
    Component {
        id: libraryComponent
        QtObject {
            property var list: rows
            property bool hasNewModel: true
        }
    }
    Component {
        id: mobileComponent
        QtObject {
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
            property var mobileNameList: ["Kei"]
            property var mobileAddressList: ["192.168.0.5"]
        }
    }
    Component {
        id: windowComponent
        ModelListWindow { }
    }

    TestCase {
        name: "ModelList"
        when: windowShown

        property var library: null
        property var mobile: null
        property var window: null
        property var list: null

        function row(name, local) {
            return { name: name, iconSrc: "", modelSrc: "file:///models/" + name + "/" + name + ".model3.json", local: local }
        }
        function init() {
            rows.clear()
            for (const [name, local] of [["Alpha", true], ["Beta", true], ["Gamma", false]])
                rows.append(row(name, local))
            library = createTemporaryObject(libraryComponent, scene)
            mobile = createTemporaryObject(mobileComponent, scene)
            const input = createTemporaryObject(inputComponent, scene)
            window = createTemporaryObject(windowComponent, scene)
            list = window.modelList
            list.modelCtx = library
            list.mobile = mobile
            list.input = input
            window.show()
            tryVerify(function () { return window.visible })
            tryCompare(list.panel.repeater, "count", 3)
            waitForRendering(list)
        }
        function card(index) { return list.panel.repeater.itemAt(index) }
        // The send entry of the more-menu, as a user reaches it.
        function chooseSendEntry() {
            mouseClick(list.moreButton)
            tryVerify(function () { return list.moreMenu.opened })
            waitForRendering(list)
            mouseClick(list.sendMenuItem)
            tryVerify(function () { return !list.moreMenu.visible }, 5000, "every entry closes the menu")
        }

        function test_windowAndCards() {
            compare(window.title, "モデル一覧")
            compare(window.minimumWidth, 684)
            compare(window.minimumHeight, 398)
            compare(findChild(card(0), "nameText").text, "Alpha")
            // The name is shown as it is written, never as markup.
            rows.setProperty(1, "name", "<b>Beta</b>")
            compare(findChild(card(1), "nameText").textFormat, Text.PlainText)
        }

        function test_selection() {
            window.selectFirstModel()
            compare(list.panel.lastIndex, 0)
            compare(list.panel.selectedPath, "file:///models/Alpha/Alpha.model3.json")
            verify(list.panel.lastIsLocal)
            verify(card(0).highlighted)
            mouseClick(card(2))
            compare(list.panel.lastIndex, 2)
            verify(!list.panel.lastIsLocal, "an official model can be selected")
            verify(!card(0).highlighted)
            verify(card(2).highlighted)
            compare(list.panel.selectedModel.name, "Gamma")
            // Opening the window again keeps the user's choice.
            window.selectFirstModel()
            compare(list.panel.lastIndex, 2)
        }

        function test_aReloadKeepsTheSelectedModel() {
            mouseClick(card(1))
            compare(list.panel.selectedModel.name, "Beta")
            rows.move(1, 2, 1)
            rows.reloaded()
            compare(list.panel.lastIndex, 2, "the same model where it now is")
            compare(list.panel.selectedModel.name, "Beta")
            verify(card(2).highlighted)
            // The selected model gone: the first card instead.
            rows.remove(2)
            ignoreWarning("Invalid model index, -1")
            rows.reloaded()
            compare(list.panel.lastIndex, 0)
            compare(list.panel.selectedModel.name, "Alpha")
        }

        function test_theModelTabClearsTheNewModelsMark() {
            verify(list.hasNewModel)
            mouseClick(list.modelTab)
            verify(!library.hasNewModel)
            verify(!list.hasNewModel)
        }

        function test_sendWithoutASelectionOpensNothing() {
            chooseSendEntry()
            wait(50)
            verify(!list.sendModelPopup.visible)
        }

        function test_sendTheSelectedModel() {
            mouseClick(card(1))
            chooseSendEntry()
            const popup = list.sendModelPopup
            tryVerify(function () { return popup.opened })
            compare(findChild(popup.panel, "modelNameText").text, "Beta")
            compare(findChild(popup.panel, "modelPathText").text, "/models/Beta/Beta.model3.json")
            verify(!popup.panel.sendButton.enabled, "no phone chosen yet")
            popup.panel.deviceComboBox.currentIndex = 0
            popup.panel.deviceComboBox.activated(0)
            mouseClick(popup.panel.sendButton)
            tryVerify(function () { return !popup.visible })
            compare(mobile.sent.length, 1)
            compare(mobile.sent[0][0], 0)
            compare(mobile.sent[0][1], "file:///models/Beta/Beta.model3.json")
            compare(mobile.sent[0][2], "192.168.0.5")
        }

        function test_thePopupClosesWhenItsModelGoes() {
            mouseClick(card(1))
            chooseSendEntry()
            const popup = list.sendModelPopup
            tryVerify(function () { return popup.opened })
            rows.remove(1)
            tryVerify(function () { return !popup.visible })
        }
    }
}
