import QtQuick

// A square icon button. A click first takes the focus, so an edited field nearby gives up its
// value before the button acts.
Rectangle {
    id: root

    property color mainColor: "transparent"
    property color hoveredColor: XWStyle.hoveredPopupMenuColor
    property color hoveredBorderColor: "transparent"
    property alias imageSource: icon.source
    property real imageWidth: 16
    property real imageHeight: 21
    property color imageColor: XWStyle.menuIconColor
    property real imageRotation: 0
    property color disabledImageColor: XWStyle.disabledTextColor
    property bool arrowVisible: false
    property bool colorChange: true
    property bool notify: false
    property alias cursorShape: area.cursorShape
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    property color borderColor: "transparent"

    signal clicked(var mouse)

    width: 48
    height: 48
    radius: 12
    border.width: 2
    color: enabled && hovered ? hoveredColor : mainColor
    border.color: enabled && hovered ? hoveredBorderColor : borderColor
    activeFocusOnTab: true

    XWSVGImage {
        id: icon
        anchors.centerIn: parent
        width: root.imageWidth
        height: root.imageHeight
        rotation: root.imageRotation
        colorChange: root.colorChange
        color: root.enabled ? root.imageColor : root.disabledImageColor
        source: "qrc:/qml/images/icon/user.svg"
    }

    XWSVGImage {
        width: 8
        height: 8
        anchors.right: parent.right
        anchors.rightMargin: 3
        anchors.verticalCenter: parent.verticalCenter
        visible: root.arrowVisible
        source: "qrc:/qml/images/icon/arrow_right.svg"
        color: icon.color
    }

    XWNotificationDot {
        visible: root.notify
        anchors.rightMargin: 10
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            root.forceActiveFocus()
            root.clicked(mouse)
        }
    }
}
