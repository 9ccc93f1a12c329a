import QtQuick
import QtQuick.Controls.Basic
import "../component"
import XWContext as App

// The update window: whether a newer version is offered, the notes of the latest release, and
// the choice to skip that version or to update now. The main window acts on the two buttons.
Window {
    id: root

    readonly property var updater: App.VizaGui.updaterContext || null
    readonly property bool available: !!updater && !!updater.latestVersionAvailable
    // Where the installer's maintenance tool updates the program (on Linux too, where the
    // installer puts its tool beside the program); elsewhere the download page stands in.
    readonly property bool updateButtonsVisible: (Qt.platform.os === "windows" || Qt.platform.os === "osx"
                                                  || Qt.platform.os === "linux") && !!App.VizaGui.versionUpdateEnabled

    signal skipButtonClicked()
    signal updateButtonClicked()

    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    title: qsTr("アップデート情報")
    width: 600
    height: 600
    minimumWidth: 480
    minimumHeight: 400
    color: XWStyle.backgroundColor

    XWWindowLogger {
        target: root
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 8

        XWText {
            objectName: "updateMessage"
            x: 16
            width: parent.width - 32
            visible: root.updateButtonsVisible
            wrapMode: Text.Wrap
            text: root.available ? qsTr("バージョン %1 への更新があります。").arg(root.updater.latestVersion)
                                 : qsTr("バージョンの更新はありません。")
        }

        XWTextArea {
            id: notes
            objectName: "changeHistory"
            x: 16
            width: parent.width - 32
            height: content.height - y - footer.height - 16
            radius: 8
            clip: true
            readOnly: true
            textFormat: TextEdit.RichText
            cursorShape: Qt.ArrowCursor
            text: root.updater ? root.updater.latestChangeHistory : ""
            placeholderText: qsTr("ここにはアップデート情報が表示されます。")
            // Only addresses of the web open in the browser.
            onLinkActivated: (link) => {
                if (/^https:\/\//i.test(link))
                    Qt.openUrlExternally(link)
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 84
        color: XWStyle.footerColor

        Row {
            anchors.centerIn: parent
            spacing: 24

            XWButton {
                objectName: "skipButton"
                height: 44
                radius: 12
                visible: root.updateButtonsVisible
                enabled: root.available
                text: qsTr("バージョンをスキップする")
                onClicked: root.skipButtonClicked()
            }
            XWButton {
                objectName: "updateButton"
                height: 44
                radius: 12
                visible: root.updateButtonsVisible
                enabled: root.available
                mainColor: XWStyle.themeColor
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.lightThemeColor
                hoveredBorderColor: XWStyle.lightThemeColor
                hoveredTextColor: XWStyle.mainTextColor
                text: root.available ? qsTr("今すぐ更新") : qsTr("最新バージョンです")
                onClicked: root.updateButtonClicked()
            }
            XWButton {
                objectName: "downloadButton"
                height: 44
                radius: 12
                visible: !root.updateButtonsVisible
                text: qsTr("ダウンロードページを開く")
                onClicked: App.VizaGui.openDownloadPage()
            }
        }
    }
}
