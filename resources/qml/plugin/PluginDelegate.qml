import QtQuick
import "../component"

// An installed plug-in's card with its behaviour: the switch enables an approved plug-in and
// asks for approval otherwise; the launch button rests for a while after starting a program, so
// one click cannot start it several times, until the plug-in connects.
PluginDelegateForm {
    id: root

    required property int index
    required property var model
    property var ctx: null
    // Empty until a view gives the row.
    readonly property var row: model || ({})
    // Tests shorten the rest.
    property int coolDownInterval: 10000

    signal approvalRequested(var card)

    pluginName: row.pluginName || ""
    pluginIcon: row.pluginIcon || ""
    pluginDeveloper: row.pluginDeveloper || ""
    pluginVersion: row.pluginVersion || ""
    apiVersion: row.apiVersion || ""
    pluginEnabled: !!row.pluginEnabled
    pluginConnected: !!row.pluginConnected
    programPath: row.programPath || ""
    hasProgramPath: !!row.hasProgramPath
    existsProgramFile: !!row.existsProgramFile
    checksumVerified: !!row.checksumVerified
    autoStart: !!row.autoStart
    readonly property bool pluginApproved: !!row.pluginApproved
    pluginNew: !pluginApproved
    readonly property string pluginOrigin: row.pluginOrigin || ""

    onPluginConnectedChanged: {
        if (pluginConnected) {
            coolDown.stop()
            coolingDown = false
        }
    }

    Timer {
        id: coolDown
        interval: root.coolDownInterval
        onTriggered: root.coolingDown = false
    }

    enableSwitch.onClicked: {
        if (root.pluginApproved)
            root.model.pluginEnabled = !root.pluginEnabled
        else
            root.approvalRequested(root)
    }
    launchButton.onClicked: {
        const connected = root.pluginConnected
        if (root.ctx)
            root.ctx.launchPlugin(root.index)
        if (!connected) {
            root.coolingDown = true
            coolDown.restart()
        }
    }
    openFolderButton.onClicked: if (root.ctx) root.ctx.openParentDirectory(root.index)
    autoStartCheckBox.onClicked: {
        root.model.autoStart = !root.autoStart
        autoStartCheckBox.checked = Qt.binding(() => root.autoStart)
    }
    removeButton.onClicked: {
        const list = root.ctx ? root.ctx.list : null
        if (list)
            list.removeRows(root.index, 1)
    }

    // The approval popup's "yes": approved first, so that enabling is accepted.
    function approve() {
        model.pluginApproved = true
        model.pluginEnabled = true
    }
}
