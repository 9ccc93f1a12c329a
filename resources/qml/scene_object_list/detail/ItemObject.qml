import QtQuick
import "../../component"

// An item's row: visibility, lock, fold, icon, name, holder and kind in the header; in the
// detail the insertion into the model below, following the model, flipping, colours (pictures),
// frame rate (animations), smoothing and the item model's editors.
Rectangle {
    id: root

    property var rowData: null
    property int index: -1
    readonly property string kind: rowData ? rowData.type : ""
    readonly property bool isLocal: rowData ? rowData.isLocal : false
    readonly property bool locked: rowData ? rowData.locked : false
    readonly property bool expanded: rowData ? rowData.detailVisible : false
    readonly property bool isImage: kind === "still" || kind === "animated"
    readonly property int insertChoice: !rowData ? 0 : rowData._interlayerEnabled ? 1 : rowData._wrapEnabled ? 2 : 0

    signal colorButtonClicked(int index)
    signal drawableEditorButtonClicked(int sceneObjectId)
    signal itemTrackingWindowButtonClicked(int sceneObjectId)
    signal itemMotionWindowButtonClicked(int sceneObjectId)

    function write(role, value) {
        if (rowData)
            rowData[role] = value
    }

    color: rowData && rowData.selected ? "#463b5F" : XWStyle.backgroundColor
    height: !expanded ? 66 : kind === "Vexalo" ? 350 : kind === "animated" ? 303 : 273

    Row {
        id: header
        height: 66
        VisibleIconButton {
            objectName: "visibleButton"
            anchors.verticalCenter: parent.verticalCenter
            checked: root.rowData ? root.rowData.sceneObjectVisible : false
            enabled: root.isLocal
            onClicked: root.write("sceneObjectVisible", !checked)
        }
        LockIconButton {
            objectName: "lockButton"
            anchors.verticalCenter: parent.verticalCenter
            checked: root.locked
            enabled: root.isLocal
            onClicked: root.write("locked", !checked)
        }
        DetailFoldButton {
            objectName: "foldButton"
            anchors.verticalCenter: parent.verticalCenter
            expand: root.expanded
            opacity: root.isLocal ? 1.0 : 0.1
            onClicked: root.write("detailVisible", !root.expanded)
        }
        Item { width: 6; height: 1 }
        SceneObjectIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            small: true
            source: root.rowData ? root.rowData.icon : ""
            highlight: root.rowData ? root.rowData.highlight : false
            highlightColor: "#ff0000"
            // Only a Ctrl-click stays here: it marks the item on the stage.
            mouseArea.onPressed: function(mouse) {
                mouse.accepted = (mouse.modifiers & Qt.ControlModifier) !== 0
            }
            mouseArea.onClicked: function(mouse) {
                root.write("highlight", !icon.highlight)
            }
        }
        Item { width: 10; height: 1 }
        XWText {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 27 * 2 - 20 - 6 - 42 - 10 - 24 - 100
            elide: Text.ElideRight
            text: root.rowData && root.rowData.name !== "" ? root.rowData.name : qsTr("(item name)")
            textFormat: Text.PlainText
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            visible: root.rowData ? root.rowData.attached : false
            source: root.rowData && root.rowData.attachedModel.toString() !== "" ? root.rowData.attachedModel
                                                                                  : "qrc:/qml/images/noimage.png"
            fillMode: Image.PreserveAspectCrop
        }
        Item { width: 6; height: 1 }
        Rectangle {
            readonly property color kindColor: root.kind === "Vexalo" ? "#5e9eff" : root.kind === "still" ? "#c37bd6" : "#ffa721"
            anchors.verticalCenter: parent.verticalCenter
            width: badge.implicitWidth + 10
            height: 20
            radius: 4
            color: Qt.rgba(kindColor.r, kindColor.g, kindColor.b, 0.15)
            XWText {
                id: badge
                anchors.centerIn: parent
                color: parent.kindColor
                font.pixelSize: XWStyle.fontSmall
                text: root.kind === "Vexalo" ? "Vexalo" : root.kind === "still" ? qsTr("静止画") : qsTr("アニメーション")
            }
        }
    }

    Column {
        id: detail
        visible: root.expanded
        x: 27 * 2
        y: 66
        width: root.width - x - 16
        spacing: 8
        enabled: !root.locked

        Row {
            spacing: 8
            XWText { width: 110; height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("挟み込み機能") }
            XWComboBox {
                objectName: "insertCombo"
                width: 170
                height: 28
                textModel: root.kind === "Vexalo" ? [qsTr("OFF"), qsTr("下のモデルに挟む"), qsTr("下のモデルを挟む")]
                                                  : [qsTr("OFF"), qsTr("下のモデルに挟む")]
                currentIndex: root.insertChoice
                onSelect: function(i) {
                    if (i === 0) {
                        root.write("_interlayerEnabled", false)
                        root.write("_wrapEnabled", false)
                    } else if (i === 1) {
                        root.write("_wrapEnabled", false)
                        root.write("_interlayerEnabled", true)
                    } else {
                        root.write("_interlayerEnabled", false)
                        root.write("_wrapEnabled", true)
                    }
                    // The choice shows what the item now holds (a refused relation stays off).
                    currentIndex = Qt.binding(function() { return root.insertChoice })
                }
            }
        }
        Item {
            width: parent.width
            height: 28
            Row {
                spacing: 6
                enabled: root.insertChoice !== 0
                XWText { height: 28; verticalAlignment: Text.AlignVCenter; text: " " + qsTr("挟む位置 (奥)") }
                XWInputSlider {
                    width: 120
                    height: 28
                    from: 0
                    to: 1
                    value: root.rowData ? root.rowData.insertNormOrder : 0
                    onMoved: root.write("insertNormOrder", value)
                }
                XWText { height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("(手前)") }
            }
            Rectangle {
                anchors.fill: parent
                color: XWStyle.backgroundColor
                opacity: 0.7
                visible: root.insertChoice === 0
                MouseArea { anchors.fill: parent }
            }
        }
        Row {
            spacing: 8
            XWText { width: 110; height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("モデルに追従") }
            XWSwitch {
                objectName: "attachableSwitch"
                text: ""
                checked: root.rowData ? root.rowData.attachable : false
                onToggled: root.write("attachable", checked)
            }
        }
        Row {
            spacing: 8
            XWText { width: 110; height: 26; verticalAlignment: Text.AlignVCenter; text: qsTr("反転機能") }
            XWIconButton {
                objectName: "reverseHButton"
                width: 26
                height: 26
                imageSource: "qrc:/qml/images/inversion.svg"
                imageWidth: 16
                imageHeight: 16
                imageRotation: -90
                onClicked: root.write("reverseH", !(root.rowData && root.rowData.reverseH))
            }
            XWIconButton {
                objectName: "reverseVButton"
                width: 26
                height: 26
                imageSource: "qrc:/qml/images/inversion.svg"
                imageWidth: 16
                imageHeight: 16
                onClicked: root.write("reverseV", !(root.rowData && root.rowData.reverseV))
            }
        }
        Row {
            visible: root.isImage
            spacing: 8
            XWText { width: 110; height: 27; verticalAlignment: Text.AlignVCenter; text: qsTr("乗算色・スクリーン色") }
            ColorPickerButton {
                objectName: "colorButton"
                mainColor: root.rowData ? root.rowData._mainColor : undefined
                lineColor: root.rowData ? root.rowData._lineColor : undefined
                onClicked: root.colorButtonClicked(root.index)
            }
        }
        Row {
            visible: root.kind === "animated"
            spacing: 8
            XWText { width: 110; height: 26; verticalAlignment: Text.AlignVCenter; text: qsTr("アニメーションFPS") }
            XWTextField {
                id: fpsField
                objectName: "fpsField"
                width: 62
                height: 26
                placeholderText: "30"
                validator: RegularExpressionValidator { regularExpression: /^[0-9]{0,3}$/ }
                text: root.rowData ? String(root.rowData.fps) : ""
                onTextEdited: {
                    const n = parseInt(text)
                    if (text === "" || isNaN(n)) {
                        const fallback = parseInt(placeholderText)
                        root.write("fps", isNaN(fallback) ? 30 : fallback)
                    } else {
                        root.write("fps", n < 1 ? 1 : n)
                    }
                }
            }
            XWText { height: 26; verticalAlignment: Text.AlignVCenter; text: "fps" }
        }
        Row {
            spacing: 8
            XWText { width: 110; height: 28; verticalAlignment: Text.AlignVCenter; text: qsTr("スムージング") }
            XWInputSlider {
                width: 100
                height: 28
                from: 0
                to: 1
                value: root.rowData ? 1 - root.rowData.effectorWeight : 0
                onMoved: root.write("effectorWeight", 1 - value)
            }
            XWTextField {
                id: smoothingField
                objectName: "smoothingField"
                width: 56
                height: 28
                placeholderText: "0"
                validator: RegularExpressionValidator { regularExpression: /^[0-9]{0,3}$/ }
                text: root.rowData ? ((1 - root.rowData.effectorWeight) * 100).toFixed(0) : ""
                onTextEdited: {
                    const n = parseFloat(text)
                    if (text === "" || isNaN(n)) {
                        root.write("effectorWeight", 1)
                    } else if (n > 100) {
                        root.write("effectorWeight", 0)
                        text = "100"
                    } else {
                        root.write("effectorWeight", 1 - n / 100)
                    }
                }
            }
            XWText { height: 28; verticalAlignment: Text.AlignVCenter; text: "%" }
        }
        Column {
            visible: root.kind === "Vexalo"
            spacing: 6
            XWButton {
                visible: root.isLocal
                width: 180
                height: 26
                text: qsTr("アートメッシュ編集")
                onClicked: root.drawableEditorButtonClicked(root.rowData ? root.rowData.sceneObjectId : -1)
            }
            XWButton {
                width: 180
                height: 26
                text: qsTr("パラメータ設定")
                onClicked: root.itemTrackingWindowButtonClicked(root.rowData ? root.rowData.sceneObjectId : -1)
            }
            XWButton {
                width: 180
                height: 26
                text: qsTr("表情、モーション")
                onClicked: root.itemMotionWindowButtonClicked(root.rowData ? root.rowData.sceneObjectId : -1)
            }
        }
    }
}
