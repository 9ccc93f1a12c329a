import QtQuick

XWIconButton {
    id: root

    property bool checked: false

    width: 24
    height: 24
    radius: 4
    imageSource: "qrc:/qml/images/icon/search.svg"
    imageWidth: 12
    imageHeight: 12
    borderColor: checked ? XWStyle.medThemeColor : "transparent"
    hoveredBorderColor: checked ? XWStyle.medThemeColor : "transparent"

    onClicked: checked = !checked
}
