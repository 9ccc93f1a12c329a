import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The about box's layout: the logo header, the version with the build's commit in a tool tip,
// the terms of use and one folded panel per library this build ships.
Rectangle {
    id: root

    property string detailVersion: ""
    property string versionToolTip: ""
    property bool ovrLipSyncEnabled: true
    property bool sttBackendAvailable: false
    property bool spout2Available: false
    property bool syphonAvailable: false
    // The licence texts by file name; a panel without one stays empty.
    property var licenseTexts: ({})
    readonly property string termsUrl: qsTr("https://orvena.app/terms/")
    readonly property bool windows: Qt.platform.os === "windows"
    readonly property bool macos: Qt.platform.os === "osx"
    // In the order the box lists them. libyuv converts the camera pictures on every platform of
    // this build, so its licence shows everywhere.
    readonly property var libraries: [
        { name: "Qt", file: "qt.txt", shown: true, aboutQt: true },
        { name: "Font Awesome", file: "fontawesome.txt", shown: true },
        { name: "M PLUS Rounded 1c", file: "m_plus_rounded_1c.txt", shown: true },
        { name: "Noto Sans JP", file: "noto_sans_jp.txt", shown: true },
        { name: "cereal", file: "cereal.txt", shown: true },
        { name: "libarchive", file: "libarchive.txt", shown: true },
        { name: "libyuv", file: "libyuv.txt", shown: true },
        { name: "oidc-client-ts", file: "oidc-client-ts.txt", shown: true },
        { name: "opencv", file: "opencv.txt", shown: true },
        { name: "spdlog", file: "spdlog.txt", shown: true },
        { name: "qtkeychain", file: "qtkeychain.txt", shown: true },
        { name: "MediaPipe", file: "mediapipe.txt", shown: true },
        { name: "OVRLipSyncNative", file: "ovr_lipsync.txt", shown: root.ovrLipSyncEnabled },
        { name: "Caffe", file: "caffe.txt", shown: root.ovrLipSyncEnabled },
        { name: "Caffe2", file: "caffe2.txt", shown: root.ovrLipSyncEnabled },
        { name: "Spout2", file: "spout2.txt", shown: root.spout2Available },
        { name: "Syphon", file: "syphon.txt", shown: root.syphonAvailable },
        { name: "Metal-cpp", file: "metal-cpp.txt", shown: root.macos },
        { name: "Sparkle", file: "sparkle.txt", shown: root.macos },
        { name: "VOICEVOX Core", file: "voicevox_core.txt", shown: root.windows || root.macos },
        { name: "OpenJTalk", file: "voicevox_open_jtalk.txt", shown: root.windows || root.macos },
        { name: "VOICEVOX ONNX Runtime", file: "voicevox_onnxruntime.txt", shown: root.windows || root.macos },
        { name: qsTr("VOICEVOX 音声モデル"), file: "voicevox_models.txt", shown: root.windows || root.macos },
        { name: "sherpa-onnx", file: "sherpa-onnx.txt", shown: root.sttBackendAvailable },
        { name: "ONNX Runtime", file: "onnxruntime.txt", shown: root.sttBackendAvailable },
        { name: "Qwen3-ASR", file: "qwen.txt", shown: root.sttBackendAvailable },
        { name: "llama.cpp", file: "llama_cpp.txt", shown: root.windows || root.macos }
    ]

    signal aboutQtClicked()

    width: 392
    height: 450
    color: XWStyle.backgroundColor

    Rectangle {
        id: header
        objectName: "header"
        width: parent.width
        height: 104
        color: XWStyle.headerColor

        Image {
            objectName: "logo"
            anchors.fill: parent
            anchors.margins: 16
            source: "../images/icon_128x128.png"
            fillMode: Image.PreserveAspectFit
            mipmap: true
        }
    }

    XWFlickable {
        id: body
        objectName: "body"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height
        ScrollBar.vertical: XWScrollBar { active: body.scrollingY }

        Column {
            id: column
            x: 16
            width: body.width - 16 - 20
            spacing: 8

            Item { width: 1; height: 8 }

            Row {
                XWText { text: qsTr("バージョン") }
                XWText { text: " : " }
                XWText {
                    id: versionText
                    objectName: "version"
                    text: root.detailVersion

                    HoverHandler { id: versionHover }
                    XWToolTip {
                        objectName: "versionToolTip"
                        visible: versionHover.hovered
                        delay: 100
                        timeout: 5000
                        borderWidth: 1
                        text: root.versionToolTip
                    }
                }
            }

            // Styled, not rich: only that form draws the link in the theme's link colour.
            XWText {
                objectName: "terms"
                textFormat: Text.StyledText
                text: "<a href=\"" + root.termsUrl + "\">" + qsTr("利用規約") + "</a>"
            }

            XWText {
                text: qsTr("ライブラリ一覧")
                font.bold: true
            }

            Column {
                objectName: "libraries"
                width: parent.width
                spacing: 6

                Repeater {
                    model: root.libraries

                    LibraryPanel {
                        required property var modelData
                        objectName: "library " + modelData.name
                        width: column.width
                        displayName: modelData.name
                        visible: modelData.shown

                        XWButton {
                            objectName: "aboutQtButton"
                            visible: modelData.aboutQt === true
                            height: visible ? 30 : 0
                            text: qsTr("About Qt")
                            font.pixelSize: XWStyle.fontSmall
                            onClicked: root.aboutQtClicked()
                        }
                        XWText {
                            objectName: "licenseText"
                            width: parent.width
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            font.pixelSize: XWStyle.fontSmall
                            text: root.licenseTexts[modelData.file] || ""
                        }
                    }
                }
            }

            Item { width: 1; height: 12 }
        }
    }
}
