import QtQuick
import QtQuick.Layouts
import "../component"

// The result of the cdi3.json consistency check.
Window {
    id: root

    property string report: ""

    title: qsTr("整合性チェック")
    flags: Qt.Dialog
    minimumWidth: 480
    minimumHeight: 400
    width: 600
    height: 600
    color: XWStyle.backgroundColor

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16
        XWText {
            objectName: "errorCheckHeader"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.report !== "" ? qsTr("cdi3.json との不整合が検出されました。")
                                     : qsTr("cdi3.json との不整合は検出されませんでした。")
        }
        XWTextArea {
            objectName: "errorCheckReport"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readOnly: true
            text: root.report
            placeholderText: qsTr("ここには cdi3.json との不整合について表示されます。")
        }
    }

    XWWindowLogger {
        target: root
    }
}
