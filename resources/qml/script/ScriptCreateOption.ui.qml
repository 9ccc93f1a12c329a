import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The dialog that makes a new script in a group's folder: empty, from a template or from
// pasted code.
XWPopup {
    id: root

    property QtObject ctx: null
    property string folder: ""
    // A name the user typed stays when a template is chosen afterwards.
    property bool nameEdited: false
    readonly property bool templateChosen: templateBox.currentIndex > 0
    readonly property bool canCreate: nameField.text !== "" && !nameField.sameFileError && !nameField.hasInvalidFileName

    function prepare(dir) {
        folder = dir
        nameField.text = ""
        nameEdited = false
    }
    function checkName() {
        nameField.sameFileError = !!ctx && nameField.text !== "" && ctx.exists(folder, nameField.text + ".js")
    }
    function create() {
        if (!canCreate)
            return
        if (!folder) {
            console.error("(Dev)Invalid Dir!!")
        } else if (ctx) {
            ctx.createScript(folder, nameField.text + ".js", codeArea.text)
        }
        close()
    }

    objectName: "scriptCreateOption"
    modal: true
    dim: true
    radius: 8

    Column {
        x: 32
        y: 32
        width: root.width - 64
        spacing: 12

        XWComboBox {
            id: templateBox
            objectName: "templateBox"
            width: parent.width
            height: 36
            model: root.ctx ? root.ctx.templateList : null
            textRole: "display"
            currentIndex: -1
            displayText: currentIndex < 0 ? qsTr("テンプレートを選択") : currentText
            onCurrentTextChanged: {
                if (!root.templateChosen)
                    return
                if (!root.nameEdited)
                    nameField.text = currentText.slice(0, -3)
                if (root.ctx)
                    codeArea.text = root.ctx.templateCode(currentText)
            }
        }

        Row {
            width: parent.width
            spacing: 6
            XWFileNameInput {
                id: nameField
                objectName: "scriptNameField"
                width: parent.width - suffix.width - parent.spacing
                height: 36
                placeholderText: qsTr("ファイル名")
                onTextChanged: root.checkName()
                onTextEdited: root.nameEdited = text !== ""
                onAccepted: root.create()
            }
            XWText {
                id: suffix
                anchors.verticalCenter: nameField.verticalCenter
                text: ".js"
            }
        }

        XWTextArea {
            id: codeArea
            objectName: "scriptCodeArea"
            width: parent.width
            height: Math.max(60, root.height - 32 - 36 - 36 - 36 - 4 * 12 - 32 - 20)
            placeholderText: qsTr("コードを貼り付け\nまたはテンプレートを選択")
            readOnly: root.templateChosen
            textColor: root.templateChosen ? XWStyle.disabledTextColor : XWStyle.mainTextColor
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            XWButton {
                objectName: "cancelButton"
                height: 36
                text: qsTr("キャンセル")
                onClicked: root.close()
            }
            XWButton {
                objectName: "createScriptButton"
                height: 36
                text: qsTr("作成")
                enabled: root.canCreate
                onClicked: root.create()
            }
        }
    }
}
