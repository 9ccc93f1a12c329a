import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The popup that saves the current effects as a preset: the captured picture to crop the
// preset's icon from, and the preset's name. However it closes, the captured picture is
// removed and the name emptied.
XWPopup {
    id: root

    property QtObject effectCtx: null
    property QtObject mainCtx: null
    property Window overwriteDialog: null
    property Window hostWindow: null
    readonly property alias cropper: cropper
    readonly property alias nameField: nameField
    readonly property alias saveButton: saveButton
    readonly property bool nameValid: nameField.text !== "" && !nameField.hasInvalidFileName

    function save() {
        if (!effectCtx || !nameValid)
            return
        if (effectCtx.existEffect()) {
            if (overwriteDialog) {
                XWFunctions.putInCenter(overwriteDialog, hostWindow)
                overwriteDialog.show()
                overwriteDialog.raise()
            }
            return
        }
        createEffect()
    }
    function createEffect() {
        if (effectCtx)
            effectCtx.createEffect(cropper.cropX, cropper.cropY, cropper.cropW, cropper.cropH)
        close()
    }

    anchors.centerIn: parent
    width: 324
    height: 492
    dim: true
    radius: 8
    closePolicy: Popup.CloseOnEscape

    onOpened: nameField.text = effectCtx ? effectCtx.fileName : ""
    onClosed: {
        if (overwriteDialog)
            overwriteDialog.close()
        if (mainCtx && effectCtx)
            mainCtx.removeCaptureImage(effectCtx.imagePath)
        if (effectCtx) {
            effectCtx.imagePath = ""
            effectCtx.fileName = ""
        }
        nameField.text = ""
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        XWText {
            text: qsTr("エフェクトサムネイル")
            font.pixelSize: XWStyle.fontMedium
        }
        XWImageZoomCropper {
            id: cropper
            objectName: "cropper"
            Layout.alignment: Qt.AlignHCenter
            outerFrameWidth: 300
            outerFrameHeight: 235
            xMargin: 20
            yMargin: 20
            defaultSliderValue: 10 * Math.log10(1.3)
            imageSource: root.effectCtx && root.effectCtx.imagePath !== "" ? "image://livecore/" + root.effectCtx.imagePath
                                                                          : "qrc:/qml/images/noimage.png"
        }
        XWText {
            text: qsTr("エフェクト名")
            font.pixelSize: XWStyle.fontMedium
        }
        XWFileNameInput {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            placeholderText: "Effect Name"
            onTextChanged: if (root.effectCtx && root.opened) root.effectCtx.fileName = text
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 24
            XWButton {
                objectName: "cancelButton"
                text: qsTr("キャンセル")
                Layout.preferredHeight: 36
                onClicked: root.close()
            }
            XWButton {
                id: saveButton
                objectName: "saveButton"
                text: qsTr("保存")
                Layout.preferredHeight: 36
                enabled: root.nameValid
                mainColor: XWStyle.themeColor
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.medThemeColor
                hoveredBorderColor: XWStyle.medThemeColor
                hoveredTextColor: XWStyle.mainTextColor
                onClicked: root.save()
            }
        }
    }
}
