import QtQuick
import QtQuick.Controls.Basic
import "../component"
// Qualified: the module also names the component folder's singletons as plain types.
import XWContext as App

// The plug-in window: the API server's switch and port, the installed plug-ins with their
// approval, and the official plug-ins to download (hidden until asked for).
Window {
    id: root

    property var ctx: App.VizaGui.apiPluginContext
    readonly property bool listening: ctx ? ctx.listening : false
    property bool downloadsShown: false
    property var helpWindow: null
    // The card whose approval is asked.
    property var approvalTarget: null
    // Tests shorten the launch button's rest.
    property int coolDownInterval: 10000

    title: qsTr("プラグインマネージャー")
    flags: XWStyle.windowFlags
    width: 480
    height: 600
    minimumWidth: 480
    minimumHeight: 400
    color: XWStyle.backgroundColor

    function writePort(value) {
        if (ctx)
            ctx.port = value
    }
    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            helpWindow = component.status === Component.Ready
                    ? component.createObject(null, { type: "plugin", headerText: qsTr("プラグイン") }) : null
            if (!helpWindow) {
                console.warn("Error creating object", component.errorString())
                return
            }
            XWFunctions.putInCenter(helpWindow, root)
        }
        helpWindow.show()
        helpWindow.raise()
    }
    function askApproval(card) {
        approvalTarget = card
        approvalPopup.open()
    }
    function removeAllPlugins() {
        const list = ctx ? ctx.list : null
        if (list && list.rowCount() > 0)
            list.removeRows(0, list.rowCount())
    }

    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    Column {
        anchors.fill: parent

        Rectangle {
            objectName: "serverBar"
            width: parent.width
            height: 40
            color: XWStyle.headerColor

            Row {
                anchors.centerIn: parent
                spacing: 10

                PluginSwitch {
                    id: serverSwitch
                    objectName: "serverSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: root.listening
                    onClicked: if (root.ctx) root.ctx.listening = !root.listening
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("ポート")
                    font.pixelSize: XWStyle.fontSmall
                    color: XWStyle.mainTextColor
                }
                XWTextField {
                    id: portField
                    objectName: "portField"
                    width: 60
                    height: 28
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !root.listening
                    placeholderText: "22022"
                    font.pixelSize: XWStyle.fontSmall
                    externalText: root.ctx ? String(root.ctx.port) : ""
                    validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
                    onTextEdited: {
                        const value = parseInt(text, 10)
                        if (text === "" || isNaN(value)) {
                            root.writePort(22022)
                        } else if (value > 65535) {
                            root.writePort(65535)
                            text = "65535"
                        } else {
                            root.writePort(value)
                        }
                    }
                }
                XWIconButton {
                    id: resetButton
                    objectName: "resetPortButton"
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !root.listening
                    imageSource: "qrc:/qml/images/rotate-left-solid.svg"
                    imageWidth: 16
                    imageHeight: 16
                    onClicked: {
                        root.writePort(22022)
                        portField.text = "22022"
                    }
                    XWToolTip {
                        visible: resetButton.hovered
                        delay: 500
                        text: qsTr("初期値に戻す")
                    }
                }
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                XWHelpButton {
                    objectName: "helpButton"
                    onClicked: root.showHelp()
                }
                XWIconButton {
                    objectName: "pluginMenuButton"
                    width: 30
                    height: 30
                    imageSource: "qrc:/qml/images/more_menu.svg"
                    imageWidth: 18
                    imageHeight: 18
                    onClicked: pluginMenu.open()
                    XWMenu {
                        id: pluginMenu
                        x: parent.width - width
                        y: parent.height
                        XWMenuItem {
                            objectName: "removeAllMenuItem"
                            text: qsTr("全てのプラグインを削除")
                            onClicked: {
                                root.removeAllPlugins()
                                pluginMenu.close()
                            }
                        }
                    }
                }
            }
        }

        // Plug-ins set up for the asked port would talk to the program that holds it.
        Rectangle {
            id: portNotice
            objectName: "portTakenNotice"
            width: parent.width
            height: portNoticeText.implicitHeight + 12
            visible: root.listening && !!root.ctx && root.ctx.configuredPortTaken
            color: XWStyle.backgroundColor
            XWText {
                id: portNoticeText
                objectName: "portTakenText"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 12
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.warningColor
                text: root.ctx ? qsTr("ポート %1 は他のプログラムが使用中のため、ポート %2 で待ち受けています。")
                                 .arg(root.ctx.takenPort).arg(root.ctx.portInUse) : ""
            }
        }

        ListView {
            id: pluginView
            objectName: "pluginView"
            width: parent.width
            height: parent.height - 80 - (portNotice.visible ? portNotice.height : 0)
                    - (root.downloadsShown ? downloadView.height : 0)
            clip: true
            spacing: 6
            model: root.ctx ? root.ctx.list : null
            header: EmptyLine {
                view: pluginView
                objectName: "pluginEmpty"
                text: qsTr("インストールされたプラグインはありません。プラグインを接続すると、ここに表示されます。")
            }
            footer: Item { height: 4; width: 1 }
            delegate: PluginDelegate {
                x: 16
                width: Math.min(440, pluginView.width - 32)
                ctx: root.ctx
                listening: root.listening
                coolDownInterval: root.coolDownInterval
                onApprovalRequested: (card) => root.askApproval(card)
            }
            ScrollBar.vertical: XWScrollBar {}
        }

        Rectangle {
            objectName: "downloadBar"
            width: parent.width
            height: 40
            color: XWStyle.headerColor

            Text {
                anchors.centerIn: parent
                text: qsTr("プラグインダウンロード")
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
            XWSVGImage {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                source: "qrc:/qml/images/param_motion_expand.svg"
                rotation: root.downloadsShown ? 180 : 0
                colorChange: false
            }
            MouseArea {
                objectName: "downloadBarArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.downloadsShown = !root.downloadsShown
            }
        }

        ListView {
            id: downloadView
            objectName: "downloadView"
            width: parent.width
            height: root.downloadsShown ? Math.max(120, (root.height - 80) / 2) : 0
            visible: root.downloadsShown
            clip: true
            spacing: 6
            model: root.ctx ? root.ctx.downloadList : null
            header: EmptyLine {
                view: downloadView
                objectName: "downloadEmpty"
                text: qsTr("ダウンロードできるプラグインはありません。")
            }
            footer: Item { height: 4; width: 1 }
            delegate: PluginDownloadDelegate {
                x: 16
                width: Math.min(440, downloadView.width - 32)
                ctx: root.ctx
            }
            ScrollBar.vertical: XWScrollBar {}
        }
    }

    XWPopup {
        id: approvalPopup
        objectName: "approvalPopup"
        width: 360
        height: 200
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        modal: true
        dim: true
        closePolicy: Popup.CloseOnEscape
        onClosed: root.approvalTarget = null

        Column {
            id: approvalColumn
            objectName: "approvalColumn"
            anchors.centerIn: parent
            width: approvalPopup.availableWidth
            spacing: 8

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Image {
                    id: approvalIcon
                    width: 40
                    height: 40
                    visible: root.approvalTarget !== null && root.approvalTarget.pluginIcon !== ""
                    source: visible ? "image://livecore/" + root.approvalTarget.pluginIcon : ""
                    fillMode: Image.PreserveAspectFit
                }
                // One line each, cut to the box: the buttons stay inside it whatever a plug-in
                // calls itself.
                Column {
                    readonly property real room: approvalColumn.width - (approvalIcon.visible ? 50 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    XWLineText {
                        objectName: "approvalName"
                        width: Math.min(implicitWidth, parent.room)
                        raw: root.approvalTarget ? root.approvalTarget.pluginName : ""
                        font.pixelSize: XWStyle.fontXBig
                        color: XWStyle.mainTextColor
                    }
                    XWLineText {
                        objectName: "approvalDeveloper"
                        width: Math.min(implicitWidth, parent.room)
                        raw: root.approvalTarget ? root.approvalTarget.pluginDeveloper : ""
                        font.pixelSize: XWStyle.fontSmall
                        color: XWStyle.disabledTextColor
                    }
                }
            }
            // Where a plug-in in a browser page came from, so a page cannot pass as another.
            Text {
                objectName: "approvalOrigin"
                anchors.horizontalCenter: parent.horizontalCenter
                width: approvalColumn.width
                horizontalAlignment: Text.AlignHCenter
                visible: text !== ""
                text: root.approvalTarget && root.approvalTarget.pluginOrigin !== ""
                      ? qsTr("接続元: %1").arg(App.XWShownText.line(root.approvalTarget.pluginOrigin)) : ""
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                maximumLineCount: 1
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.disabledTextColor
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("初めて使用するプラグインです。<br>有効にしますか？")
                textFormat: Text.StyledText
                font.pixelSize: XWStyle.fontMedium
                color: XWStyle.mainTextColor
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                XWButton {
                    objectName: "approvalNo"
                    width: 80
                    height: 30
                    text: qsTr("いいえ")
                    onClicked: approvalPopup.close()
                }
                XWButton {
                    objectName: "approvalYes"
                    width: 80
                    height: 30
                    text: qsTr("はい")
                    mainColor: XWStyle.themeColor
                    borderColor: XWStyle.themeColor
                    textColor: XWStyle.mainTextColor
                    hoveredTextColor: XWStyle.mainTextColor
                    onClicked: {
                        if (root.approvalTarget)
                            root.approvalTarget.approve()
                        approvalPopup.close()
                    }
                }
            }
        }
    }

    XWWindowLogger {
        target: root
    }

    // A list's head: a gap above the first card, or a line saying the list is empty.
    component EmptyLine: Item {
        id: emptyLine
        required property ListView view
        property alias text: emptyText.text
        readonly property bool empty: view.count === 0
        width: view.width
        height: empty ? emptyText.implicitHeight + 24 : 4
        XWText {
            id: emptyText
            objectName: emptyLine.objectName + "Text"
            visible: emptyLine.empty
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: XWStyle.fontSmall
            color: XWStyle.disabledTextColor
        }
    }
}
