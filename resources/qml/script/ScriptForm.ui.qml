import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The script window's page: the scripting switch and menu, one foldable group per script folder
// with its scripts and buttons, and the console button.
Rectangle {
    id: form

    property QtObject ctx: null
    readonly property bool scriptingOn: ctx ? ctx.scriptEnabled : false
    readonly property alias groups: groupRepeater

    signal createRequested(string dir)
    signal downloadRequested(string dir, string typeName)
    signal logRequested()

    function foldAll(folded) {
        for (let i = 0; i < groupRepeater.count; ++i) {
            const panel = groupRepeater.itemAt(i)
            if (panel)
                panel.folded = folded
        }
    }

    color: XWStyle.backgroundColor

    Rectangle {
        id: header
        width: parent.width
        height: 40
        color: XWStyle.headerColor

        XWSwitch {
            id: enabledSwitch
            objectName: "scriptEnabledSwitch"
            anchors.centerIn: parent
            text: qsTr("スクリプトを有効にする")
            checked: form.scriptingOn
            onToggled: {
                if (form.ctx)
                    form.ctx.scriptEnabled = checked
                checked = Qt.binding(() => form.scriptingOn)
            }
        }

        XWIconButton {
            id: menuButton
            objectName: "scriptMenuButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            imageWidth: 24
            imageHeight: 24
            imageSource: "../images/more_menu.svg"
            onClicked: menu.open()
        }
    }

    XWMenu {
        id: menu
        objectName: "scriptMenu"
        x: menuButton.x + menuButton.width - width
        y: header.height

        XWMenuItem {
            objectName: "reloadMenuItem"
            text: qsTr("再読み込み")
            onClicked: {
                console.log("reload script")
                menu.close()
                if (form.ctx)
                    form.ctx.reload()
            }
        }
        XWMenuItem {
            objectName: "templateDirMenuItem"
            text: qsTr("テンプレートフォルダを開く")
            onClicked: {
                console.log("open template dir")
                menu.close()
                if (form.ctx)
                    form.ctx.openTemplateDir()
            }
        }
        XWMenuItem {
            objectName: "unfoldAllMenuItem"
            text: qsTr("すべて展開")
            onClicked: {
                menu.close()
                form.foldAll(false)
            }
        }
        XWMenuItem {
            objectName: "foldAllMenuItem"
            text: qsTr("すべて閉じる")
            onClicked: {
                menu.close()
                form.foldAll(true)
            }
        }
        XWMenuItem {
            objectName: "apiReferenceMenuItem"
            text: qsTr("APIリファレンス")
            onClicked: {
                menu.close()
                if (!form.ctx || !form.ctx.openApiReference())
                    console.warn("Failed to open!!")
            }
            XWSVGImage {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                source: "../images/external-link-alt-solid.svg"
            }
        }
    }

    Flickable {
        id: groupList
        objectName: "scriptGroupList"
        anchors.top: header.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.topMargin: 10
        contentHeight: groupColumn.height + 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: XWScrollBar {}

        Column {
            id: groupColumn
            width: groupList.width - 14
            spacing: 10

            Repeater {
                id: groupRepeater
                model: form.ctx ? form.ctx.dirList : null

                delegate: XWFoldablePanel {
                    id: panel

                    required property int index
                    required property string scriptGroupName
                    required property string scriptDir
                    required property string scriptTypeName
                    required property url scriptIcon
                    required property var scriptListModel
                    required property bool scriptsApproved

                    objectName: "scriptGroup_" + index
                    width: groupColumn.width
                    separator.visible: false
                    leftPadding: 8
                    rightPadding: 8
                    bottomPadding: 16

                    header: Item {
                        width: panel.width
                        height: panel.scriptsApproved ? 40 : 58

                        Image {
                            id: groupIcon
                            x: 14
                            y: 6
                            width: 28
                            height: 28
                            mipmap: true
                            fillMode: Image.PreserveAspectCrop
                            source: panel.scriptIcon
                        }
                        XWLineText {
                            id: groupName
                            objectName: "scriptGroupName"
                            anchors.left: groupIcon.right
                            anchors.leftMargin: 10
                            anchors.right: marker.left
                            anchors.verticalCenter: groupIcon.verticalCenter
                            raw: panel.scriptGroupName
                            font.weight: 700
                        }
                        XWText {
                            objectName: "scriptApprovalNotice"
                            visible: !panel.scriptsApproved
                            anchors.left: groupName.left
                            anchors.right: marker.left
                            y: 40
                            text: qsTr("このモデルのスクリプトは承認されていません")
                            color: XWStyle.disabledTextColor
                            font.pixelSize: XWStyle.fontSmall
                            elide: Text.ElideRight
                        }
                        Item {
                            id: marker
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            y: 8
                            width: 24
                            height: 24
                            rotation: panel.folded ? 0 : 180
                            XWSVGImage { y: -3; width: 24; height: 24; colorChange: false; source: "../images/param_motion_expand.svg" }
                            XWSVGImage { y: 3; width: 24; height: 24; colorChange: false; source: "../images/param_motion_expand.svg" }
                        }
                    }

                    contents: Column {
                        x: panel.leftPadding
                        width: panel.width - panel.leftPadding - panel.rightPadding
                        spacing: 8

                        Repeater {
                            model: panel.scriptListModel

                            delegate: Item {
                                id: scriptRow

                                required property var model

                                width: parent.width
                                height: 40

                                XWSwitch {
                                    id: scriptSwitch
                                    objectName: "scriptSwitch_" + scriptRow.model.scriptName
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: ""
                                    enabled: form.scriptingOn
                                    checked: scriptRow.model.scriptEnabled
                                    onToggled: {
                                        if (checked !== scriptRow.model.scriptEnabled)
                                            scriptRow.model.scriptEnabled = checked
                                        checked = Qt.binding(() => scriptRow.model.scriptEnabled)
                                    }
                                }
                                XWLineText {
                                    id: scriptName
                                    objectName: "scriptName"
                                    anchors.left: scriptSwitch.right
                                    anchors.leftMargin: 8
                                    anchors.right: parent.right
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    raw: scriptRow.model.scriptName
                                    opacity: scriptSwitch.enabled ? 1 : 0.3

                                    MouseArea {
                                        id: nameArea
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        acceptedButtons: Qt.NoButton
                                    }
                                    XWToolTip {
                                        visible: nameArea.containsMouse && scriptName.truncated
                                        text: scriptName.text
                                        textFormat: Text.PlainText
                                        delay: 100
                                        timeout: 5000
                                    }
                                }
                            }
                        }

                        Row {
                            spacing: 8
                            XWButton {
                                objectName: "createButton"
                                text: qsTr("作成")
                                height: 32
                                onClicked: form.createRequested(panel.scriptDir)
                            }
                            XWButton {
                                objectName: "downloadButton"
                                text: qsTr("ダウンロード")
                                height: 32
                                onClicked: form.downloadRequested(panel.scriptDir, panel.scriptTypeName)
                            }
                            XWButton {
                                objectName: "openFolderButton"
                                text: qsTr("フォルダを開く")
                                height: 32
                                onClicked: {
                                    if (!panel.scriptDir)
                                        console.error("(Dev)Invalid Dir!!")
                                    else if (form.ctx)
                                        form.ctx.openScriptDir(panel.scriptDir)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 40
        color: XWStyle.headerColor

        XWButton {
            objectName: "logButton"
            anchors.left: parent.left
            anchors.leftMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            height: 30
            text: "Log"
            onClicked: form.logRequested()
        }
    }
}
