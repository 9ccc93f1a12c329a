import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The camera window's content: the preview with its hints, the device choice, the calibration
// buttons, the tracking correction and the adjuster rows.
Item {
    id: root

    property var cameraCtx: null
    property bool busy: true
    property bool showBusyFaq: false
    property bool showTrackingFaq: false
    property var webcamNames: []
    property var mobileNames: []
    property var collaborationNames: []
    property string faqUrl: "https://orvena.example/viza/faq#camera"
    readonly property alias preview: preview
    readonly property alias faceDeviceBox: faceBox
    readonly property alias handDeviceBox: handBox
    readonly property bool usingWebCamera: cameraCtx ? cameraCtx.usingWebCamera : false
    readonly property bool usingHandTracking: cameraCtx ? cameraCtx.usingHandTracking : false
    readonly property bool hasPicture: cameraCtx ? (cameraCtx.usingWebCamera || cameraCtx.usingHandTracking
                                                    || cameraCtx.videoFile !== "") : false
    readonly property bool resetEnabled: cameraCtx ? (cameraCtx.usingWebCamera
                                                      || (cameraCtx.usingMobileNetwork && !cameraCtx.mobileWaiting))
                                                   : false
    property bool noPictureFaq: false

    signal autoSettingClicked()
    signal resetClicked()

    component FaqLink: Row {
        id: link
        property string text
        spacing: 4
        XWText {
            font.pixelSize: XWStyle.fontSmall
            text: "<a href=\"" + root.faqUrl + "\">" + link.text + "</a>"
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: Qt.PointingHandCursor
            }
        }
        XWSVGImage {
            width: 14
            height: 14
            source: "qrc:/qml/images/icon/external_link.svg"
        }
    }

    Timer {
        interval: 3000
        running: !root.hasPicture
        onRunningChanged: if (running) root.noPictureFaq = false
        onTriggered: root.noPictureFaq = true
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        RowLayout {
            spacing: 24
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 12
                Layout.alignment: Qt.AlignTop

                Rectangle {
                    id: previewCard
                    Layout.preferredWidth: 320
                    Layout.preferredHeight: 240
                    color: XWStyle.cardColor

                    XWText {
                        id: noDisplay
                        anchors.centerIn: parent
                        text: "No Display"
                    }
                    FaqLink {
                        anchors.top: noDisplay.bottom
                        anchors.topMargin: 8
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.noPictureFaq
                        text: qsTr("カメラの選択に失敗する場合はこちら")
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "black"
                        visible: root.hasPicture

                        MouseArea {
                            objectName: "previewClickArea"
                            anchors.fill: parent
                            onClicked: preview.visible = !preview.visible
                        }
                        XWText {
                            anchors.centerIn: parent
                            visible: !preview.visible
                            text: qsTr("クリックでランドマークを表示する")
                        }
                        Item {
                            id: preview
                            objectName: "landmarkPreview"
                            anchors.fill: parent
                            visible: false
                            XWBusyOverlay {
                                anchors.fill: parent
                                visible: root.busy
                            }
                        }
                        FaqLink {
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 8
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: (root.busy && root.showBusyFaq) || (!root.busy && root.showTrackingFaq)
                            text: root.busy ? qsTr("カメラ映像が取得できない場合はこちら")
                                            : qsTr("トラッキングが行われない場合はこちら")
                        }
                    }
                }
                XWSwitch {
                    objectName: "landmarkSwitch"
                    text: qsTr("ランドマークの表示")
                    checked: preview.visible
                    onToggled: preview.visible = !preview.visible
                }
                RowLayout {
                    Layout.preferredWidth: 320
                    XWButton {
                        objectName: "autoSettingButton"
                        Layout.preferredWidth: 128
                        Layout.preferredHeight: 24
                        radius: 4
                        font.pixelSize: XWStyle.fontSmall
                        text: qsTr("自動設定")
                        enabled: root.usingWebCamera
                        onClicked: root.autoSettingClicked()
                    }
                    XWInfoButton {
                        text: qsTr("ユーザーの顔に合わせたトラッキング調整を自動で行います。") + "\n"
                              + qsTr("設定すると、モデルがハキハキと動くようになります。")
                    }
                    Item { Layout.fillWidth: true }
                    XWButton {
                        objectName: "resetButton"
                        Layout.preferredWidth: 128
                        Layout.preferredHeight: 24
                        radius: 4
                        font.pixelSize: XWStyle.fontSmall
                        text: qsTr("表情リセット")
                        enabled: root.resetEnabled
                        onClicked: root.resetClicked()
                    }
                    XWInfoButton {
                        text: qsTr("各トラッキングパラメータの基準の値をリセットします。") + "\n"
                              + qsTr("初めて使うときや、モデルが上手く動かないときに使用してください。")
                    }
                }
                // The left hand's button sits on the right, as in a mirror.
                RowLayout {
                    Layout.preferredWidth: 320
                    enabled: root.usingHandTracking
                    XWButton {
                        objectName: "rightHandButton"
                        Layout.preferredWidth: 104
                        Layout.preferredHeight: 24
                        radius: 4
                        text: root.cameraCtx && root.cameraCtx.calibratingRightHand ? qsTr("キャンセル") : qsTr("右手リセット")
                        onClicked: if (root.cameraCtx) root.cameraCtx.calibratingRightHand = !root.cameraCtx.calibratingRightHand
                    }
                    Item { Layout.fillWidth: true }
                    XWButton {
                        objectName: "bothHandsButton"
                        Layout.preferredWidth: 104
                        Layout.preferredHeight: 24
                        radius: 4
                        text: qsTr("両手リセット")
                        onClicked: if (root.cameraCtx) {
                            root.cameraCtx.calibratingLeftHand = true
                            root.cameraCtx.calibratingRightHand = true
                        }
                    }
                    Item { Layout.fillWidth: true }
                    XWButton {
                        objectName: "leftHandButton"
                        Layout.preferredWidth: 104
                        Layout.preferredHeight: 24
                        radius: 4
                        text: root.cameraCtx && root.cameraCtx.calibratingLeftHand ? qsTr("キャンセル") : qsTr("左手リセット")
                        onClicked: if (root.cameraCtx) root.cameraCtx.calibratingLeftHand = !root.cameraCtx.calibratingLeftHand
                    }
                }
            }

            ColumnLayout {
                spacing: 16
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop

                XWText { text: qsTr("フェイストラッキングカメラ") }
                DeviceComboBox {
                    id: faceBox
                    objectName: "faceDeviceBox"
                    Layout.fillWidth: true
                    deviceList.webcamNames: root.webcamNames
                    deviceList.mobileNames: root.mobileNames
                    deviceList.collabNames: root.collaborationNames
                    deviceList.selectedType: !root.cameraCtx ? "off" : root.cameraCtx.usingWebCamera ? "webcam"
                                             : root.cameraCtx.usingMobileNetwork ? "mobile"
                                             : root.cameraCtx.usingCollaborationNetwork ? "collab" : "off"
                    deviceList.selectedIndex: !root.cameraCtx ? 0
                                              : deviceList.selectedType === "webcam" ? root.cameraCtx.webCameraIndex
                                              : deviceList.selectedType === "mobile" ? root.cameraCtx.mobileIndex
                                              : deviceList.selectedType === "collab" ? root.cameraCtx.collaborationIndex : 0
                    Connections {
                        target: faceBox.deviceList
                        function onSelected(type, index) {
                            if (root.cameraCtx) {
                                if (type === "off") root.cameraCtx.clear()
                                else if (type === "webcam") root.cameraCtx.webCameraIndex = index
                                else if (type === "mobile") root.cameraCtx.mobileIndex = index
                                else if (type === "collab") root.cameraCtx.collaborationIndex = index
                            }
                            faceBox.popup.close()
                        }
                    }
                }
                XWText { text: qsTr("ハンドトラッキングカメラ") }
                DeviceComboBox {
                    id: handBox
                    objectName: "handDeviceBox"
                    Layout.fillWidth: true
                    deviceList.webcamNames: root.webcamNames
                    deviceList.selectedType: root.usingHandTracking ? "webcam" : "off"
                    deviceList.selectedIndex: root.cameraCtx ? root.cameraCtx.handTrackingIndex : 0
                    Connections {
                        target: handBox.deviceList
                        function onSelected(type, index) {
                            if (root.cameraCtx)
                                root.cameraCtx.handTrackingIndex = type === "off" ? -1 : index
                            handBox.popup.close()
                        }
                    }
                }
                RowLayout {
                    Layout.preferredHeight: 36
                    Layout.fillWidth: true
                    XWText { text: qsTr("トラッキング補正") }
                    XWInfoButton {
                        text: qsTr("トラッキング補正の強さを設定できます。") + "\n"
                              + qsTr("値を大きくすると補正が強くなり、振動が抑制されます。") + "\n"
                              + qsTr("値を小さくすると補正が弱くなり、入力の遅延が少なくなります。")
                    }
                    Slider {
                        id: correctionSlider
                        objectName: "correctionSlider"
                        Layout.fillWidth: true
                        from: 0
                        to: 100
                        stepSize: 1
                        value: root.cameraCtx ? root.cameraCtx.inputCorrectionLevel : 50
                        onMoved: if (root.cameraCtx) root.cameraCtx.inputCorrectionLevel = value
                    }
                    XWTextField {
                        id: correctionField
                        objectName: "correctionField"
                        Layout.preferredWidth: 56
                        radius: 8
                        placeholderText: "100"
                        externalText: root.cameraCtx ? String(root.cameraCtx.inputCorrectionLevel) : ""
                        validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint3"] }
                        onTextEdited: {
                            if (!root.cameraCtx)
                                return
                            const v = parseInt(text)
                            if (text === "" || isNaN(v)) {
                                root.cameraCtx.inputCorrectionLevel = 100
                            } else if (v > 100) {
                                root.cameraCtx.inputCorrectionLevel = 100
                                text = "100"
                            } else {
                                root.cameraCtx.inputCorrectionLevel = v
                            }
                        }
                    }
                }
                XWCheckBox {
                    objectName: "autoCameraBox"
                    text: qsTr("起動時にカメラを有効にする")
                    checked: root.cameraCtx ? root.cameraCtx.autoCamera : false
                    onToggled: if (root.cameraCtx) root.cameraCtx.autoCamera = checked
                }
                XWCheckBox {
                    objectName: "adaptiveSamplerBox"
                    text: qsTr("適応型サンプリング")
                    visible: root.usingWebCamera
                    checked: root.cameraCtx ? root.cameraCtx.adaptiveSamplerEnabled : true
                    onToggled: if (root.cameraCtx) root.cameraCtx.adaptiveSamplerEnabled = checked
                }
            }
        }

        AdjusterPanel {
            objectName: "adjusterPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.cameraCtx ? root.cameraCtx.adjuster : []
        }
    }
}
