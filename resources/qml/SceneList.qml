import QtQuick
import QtQuick.Layouts
import "component"

// The saved scenes: one card each, the busy overlay while a scene is applied, the popup that
// saves the scene under a new name and the question before overwriting one.
Rectangle {
    id: root

    property var ctx: null
    // The default file-name stem: "シーン" in Japanese, "Scene" otherwise.
    property bool jp: true
    property alias helpButton: help
    signal helpRequested()
    readonly property bool hasInvalidFileName: nameField.hasInvalidFileName
    property bool innerBusy: false
    readonly property string stem: jp ? "シーン" : "Scene"

    width: 480
    height: 400
    color: XWStyle.backgroundColor

    Timer {
        id: pendingApply
        property string path: ""
        interval: 10
        repeat: false
        onTriggered: if (root.ctx) root.ctx.applyScene(path)
    }

    function apply(path) {
        innerBusy = true
        pendingApply.path = path
        pendingApply.start()
    }

    Connections {
        target: root.ctx
        // Read from the context, not the signal, so that only the end of an apply clears.
        function onBusyChanged() {
            if (!root.ctx.busy) {
                root.innerBusy = false
                pendingApply.path = ""
            }
        }
    }

    // One more than the largest number of the files named stem, digits and the suffix.
    function defaultNumber() {
        const scenes = root.ctx ? root.ctx.scenes : null
        if (!scenes)
            return 1
        const suffix = root.ctx.suffix.replace(/\./g, "\\.")
        const pattern = new RegExp("^" + stem + "(\\d+)" + suffix + "$")
        let largest = 0
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i)
            const m = card ? pattern.exec(card.cpp.file) : null
            if (m)
                largest = Math.max(largest, parseInt(m[1]))
        }
        return largest + 1
    }

    function nameTaken(name) {
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i)
            if (card && card.cpp.relativeFile === name + root.ctx.suffix)
                return true
        }
        return false
    }

    Rectangle {
        id: header
        width: parent.width
        height: 40
        color: XWStyle.headerColor
        XWHelpButton {
            id: help
            onClicked: root.helpRequested()
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    XWFlickable {
        id: flick
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + 40
        clip: true

        Column {
            id: column
            x: 30
            y: 20
            width: flick.width - 60
            spacing: 8

            Repeater {
                id: cards
                objectName: "sceneCards"
                model: root.ctx ? root.ctx.scenes : null
                delegate: ScenePanel {
                    required property var model
                    required property int index
                    cpp: model
                    rowIndex: index
                    width: column.width
                    highlight: pendingApply.path !== "" && pendingApply.path === model.path
                    onApplyRequested: root.apply(model.path)
                    onEditRequested: if (root.ctx) root.ctx.editScene(index)
                    onRemoveRequested: if (root.ctx) root.ctx.removeScene(model.path)
                    onDropped: (y) => root.dropCard(index, y, this)
                }
            }

            XWDashFrameButton {
                id: createButton
                objectName: "createSceneButton"
                width: column.width
                height: 44
                text: qsTr("シーンの作成")
                onClicked: {
                    nameField.text = root.stem + root.defaultNumber()
                    createPopup.open()
                    nameField.forceActiveFocus()
                    nameField.selectAll()
                }
            }
        }
    }

    // The target of a dragged card: upwards the topmost card now below it, downwards one place
    // past the next card it passed.
    function dropCard(own, y, card) {
        let target = own
        for (let i = 0; i < cards.count; ++i) {
            const other = cards.itemAt(i)
            if (i === own || !other)
                continue
            if ((i < own && other.y > y) || (i > own && other.y < y)) {
                target = i
                break
            }
        }
        if (target === own)
            card.y = card.dragStartY
        else if (root.ctx)
            root.ctx.moveScene(own, target)
    }

    XWPopup {
        id: createPopup
        width: 380
        height: 280
        radius: 8
        modal: true
        dim: true
        anchors.centerIn: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 8
            XWText { text: qsTr("ファイル名") }
            RowLayout {
                Layout.fillWidth: true
                XWFileNameInput {
                    id: nameField
                    objectName: "sceneNameField"
                    Layout.fillWidth: true
                    placeholderText: ""
                    onAccepted: if (okButton.enabled) okButton.clicked()
                }
                XWText { text: root.ctx ? root.ctx.suffix : "" }
            }
            Item { Layout.preferredHeight: 16 }
            XWText { text: qsTr("保存先") }
            XWText {
                Layout.fillWidth: true
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
                elide: Text.ElideLeft
                text: "scenes/" + nameField.text + (root.ctx ? root.ctx.suffix : "")
            }
            Item { Layout.fillHeight: true }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 32
                XWButton {
                    implicitHeight: 43
                    radius: 12
                    text: qsTr("キャンセル")
                    onClicked: createPopup.close()
                }
                XWButton {
                    id: okButton
                    objectName: "sceneCreateOk"
                    implicitHeight: 43
                    radius: 12
                    text: qsTr("作成")
                    enabled: nameField.text.length > 0 && !nameField.hasInvalidFileName
                    onClicked: {
                        if (root.nameTaken(nameField.text)) {
                            overwriteDialog.show()
                            return
                        }
                        if (root.ctx)
                            root.ctx.exportScene(nameField.text)
                        createPopup.close()
                    }
                }
            }
        }
    }

    XWDialog {
        id: overwriteDialog
        title: qsTr("シーンの上書き保存")
        mainText: qsTr("同名のシーンが存在します。\n上書きしてよろしいですか？")
        rejectVisible: false
        onAccepted: {
            if (root.ctx)
                root.ctx.exportScene(nameField.text)
            overwriteDialog.close()
            createPopup.close()
        }
        onCanceled: overwriteDialog.close()
    }

    // Covers the list while a scene is applied, and takes every click.
    Rectangle {
        anchors.fill: parent
        visible: (root.ctx && root.ctx.busy) || root.innerBusy
        color: "black"
        opacity: 0.3
        z: 10
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }
    XWBusyIndicator {
        anchors.centerIn: parent
        visible: (root.ctx && root.ctx.busy) || root.innerBusy
        running: visible
        z: 11
    }
}
