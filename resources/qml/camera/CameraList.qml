import QtQuick
import "../component"
import XWContext as App

// A pick list of tracking sources (cameras, then phones): one line per source with a webcam or
// phone icon. Choosing a row makes it current and reports it.
ListView {
    id: root

    // Rows with `name` and `isMobile`.
    property var cameraNames: null
    readonly property var currentCamera: currentItem

    signal selected(int index)

    model: cameraNames
    implicitWidth: 260
    implicitHeight: contentHeight
    interactive: contentHeight > height
    clip: true

    delegate: Rectangle {
        id: row

        required property int index
        required property string name
        required property bool isMobile
        // Device names come from phones and drivers; a row shows one line, their line breaks
        // removed.
        readonly property string shownName: App.XWShownText.line((name || "").replace(/[\r\n]+/g, ""))

        objectName: "cameraRow" + index
        width: ListView.view ? ListView.view.width : 260
        height: 36
        radius: 6
        color: area.containsMouse ? XWStyle.hoveredPopupMenuColor : "transparent"

        XWSVGImage {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            source: row.isMobile ? "qrc:/qml/images/icon/phone.svg" : "qrc:/qml/images/icon/webcam.svg"
            color: row.ListView.isCurrentItem ? XWStyle.lightThemeColor : XWStyle.menuIconColor
        }
        XWText {
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.shownName
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            elide: Text.ElideRight
            color: row.ListView.isCurrentItem ? XWStyle.lightThemeColor : XWStyle.mainTextColor
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                root.currentIndex = row.index
                root.selected(row.index)
            }
        }
    }
}
