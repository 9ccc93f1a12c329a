import QtQuick
import "../component"

// An official plug-in's card with its buttons: download and update fetch the package, the
// folder button shows where it was installed and removal deletes it.
PluginDownloadDelegateForm {
    id: root

    required property int index
    required property var model
    property var ctx: null
    // Empty until a view gives the row.
    readonly property var row: model || ({})

    pluginName: row.pluginName || ""
    pluginIcon: row.pluginIcon || ""
    developer: row.developer || ""
    description: row.description || ""
    version: row.version || ""
    isDownloaded: !!row.isDownloaded
    hasUpdate: !!row.hasUpdate
    isNew: !!row.isNew

    downloadButton.onClicked: if (root.ctx) root.ctx.downloadPlugin(root.index)
    updateButton.onClicked: if (root.ctx) root.ctx.downloadPlugin(root.index)
    openFolderButton.onClicked: if (root.ctx) root.ctx.openDownloadDirectory(root.index)
    removeButton.onClicked: if (root.ctx) root.ctx.removePlugin(root.index)
}
