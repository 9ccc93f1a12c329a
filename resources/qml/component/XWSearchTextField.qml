import QtQuick

XWTextField {
    id: root

    property alias unsearchButton: clearButton

    height: 36
    radius: 8
    leftPadding: 34
    rightPadding: 34
    placeholderText: qsTr("検索ワード")
    enabled: visible

    onVisibleChanged: if (visible) forceActiveFocus()
    Component.onCompleted: if (visible) forceActiveFocus()

    XWSVGImage {
        width: 16
        height: 16
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/qml/images/icon/search.svg"
        color: XWStyle.noteTextColor
    }

    XWIconButton {
        id: clearButton
        width: 24
        height: 24
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text !== ""
        imageSource: "qrc:/qml/images/icon/cross.svg"
        imageWidth: 14
        imageHeight: 14
        onClicked: root.text = ""
    }
}
