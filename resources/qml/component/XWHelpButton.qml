import QtQuick

Item {
    id: root

    signal clicked()

    width: 30
    height: 30

    XWSVGImage {
        anchors.centerIn: parent
        width: 14
        height: 14
        source: "qrc:/qml/images/icon/help.svg"
        color: XWStyle.helpButtonColor
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
