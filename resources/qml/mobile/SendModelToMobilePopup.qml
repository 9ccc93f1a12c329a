import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The popup a model list opens from its "send to phone" entry. Without a model it opens
// nothing; it closes when its model goes away, on cancel and after sending.
XWPopup {
    id: root

    property var selectedModel: null
    readonly property alias panel: panel

    width: 500
    height: panel.height + 100
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true

    function openFor(model) {
        if (!model) {
            console.log("No model selected. Cannot send to mobile.")
            return false
        }
        selectedModel = model
        panel.clearChoice()
        open()
        return true
    }

    onSelectedModelChanged: if (!selectedModel) close()

    SendModelToMobile {
        id: panel
        anchors.centerIn: parent
        selectedModel: root.selectedModel
        onCancelButtonClicked: root.close()
        onSendButtonClicked: root.close()
    }
}
