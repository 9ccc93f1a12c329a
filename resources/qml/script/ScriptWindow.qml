import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The script manager: scripting as a whole, the scripts of the application and of every loaded
// model in foldable groups, new scripts from templates, official scripts, the script folders
// and the script console.
Window {
    id: root

    property QtObject ctx: null
    property Window logViewer: null

    title: qsTr("スクリプトマネージャー")
    flags: XWStyle.windowFlags
    width: 480
    height: 450
    minimumWidth: 390
    minimumHeight: 400
    color: XWStyle.backgroundColor

    function showLog() {
        console.log("log btn clicked")
        if (!logViewer) {
            const component = Qt.createComponent("ScriptLogViewer.ui.qml")
            logViewer = component.status === Component.Ready ? component.createObject(root, { ctx: root.ctx }) : null
            if (!logViewer) {
                console.warn("Error creating object", component.errorString())
                return
            }
            XWFunctions.putInCenter(logViewer, root)
        }
        logViewer.show()
        logViewer.raise()
        logViewer.requestActivate()
    }

    ScriptForm {
        id: form
        anchors.fill: parent
        ctx: root.ctx
        onCreateRequested: (dir) => {
            console.log("script create btn clicked")
            createOption.prepare(dir)
            createOption.open()
        }
        onDownloadRequested: (dir, typeName) => {
            console.log("script download btn clicked")
            downloadOption.prepare(dir, typeName)
            downloadOption.open()
        }
        onLogRequested: root.showLog()
    }

    ScriptCreateOption {
        id: createOption
        ctx: root.ctx
        width: root.width * 0.9
        height: root.height * 0.9
        x: (root.width - width) / 2
        y: (root.height - height) / 2
    }

    ScriptDownloadOption {
        id: downloadOption
        ctx: root.ctx
        width: root.width - 64
        height: root.height - 64
        x: 32
        y: 32
    }

    XWWindowLogger {
        target: root
    }
}
