import QtQuick

// An information mark that explains itself above it while hovered.
XWIconButton {
    id: root

    property string text

    width: 24
    height: 24
    mainColor: "transparent"
    hoveredColor: "transparent"
    imageSource: "qrc:/qml/images/icon/info.svg"
    imageWidth: 22
    imageHeight: 22
    imageColor: XWStyle.helpButtonColor

    XWToolTip {
        id: toolTip
        text: root.text
        borderWidth: 1
        arrowTarget: root
        visible: root.hovered && root.text !== ""
        x: (root.width - width) / 2
        y: -height - 8
    }
}
