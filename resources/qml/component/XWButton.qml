import QtQuick
import QtQuick.Controls.Basic

// The program's button: a frame in the theme colours around a centred row of left icon, text
// and right icon. A text too long for the button is elided and shows whole in a tool tip.
Button {
    id: root

    property real radius: height / 4
    property color mainColor: "transparent"
    property color borderColor: XWStyle.medThemeColor
    property int borderWidth: 2
    property color textColor: XWStyle.lightThemeColor
    property color hoveredMainColor: "transparent"
    property color hoveredBorderColor: XWStyle.lightThemeColor
    property color hoveredTextColor: XWStyle.lightThemeColor
    property color disabledMainColor: XWStyle.disabledButtonColor
    property color disabledBorderColor: XWStyle.disabledButtonColor
    property color disabledTextColor: XWStyle.disabledTextColor
    property bool leftIconVisible: false
    property url leftIconUrl: "qrc:/qml/images/icon/external_link.svg"
    property real leftIconWidth: 20
    property real leftIconHeight: 20
    property bool rightIconVisible: false
    property url rightIconUrl: "qrc:/qml/images/icon/external_link.svg"
    property real rightIconWidth: 14
    property real rightIconHeight: 14
    property real iconSpacing: 8
    property real textMargin: 48
    property bool toolTipEnabled: label.truncated
    property alias cursorShape: cursorArea.cursorShape
    readonly property bool pointerInside: cursorArea.containsMouse
    readonly property color currentTextColor: !enabled ? disabledTextColor : pointerInside ? hoveredTextColor : textColor
    readonly property alias elided: label.truncated

    text: "Button"
    font.pixelSize: XWStyle.fontMedium
    padding: 0

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: root.iconSpacing

            XWSVGImage {
                width: root.leftIconWidth
                height: root.leftIconHeight
                anchors.verticalCenter: parent.verticalCenter
                visible: root.leftIconVisible
                source: root.leftIconUrl
                color: root.currentTextColor
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                // Hidden when empty, so that an icon alone stays centred.
                visible: text !== ""
                text: root.text
                font: root.font
                color: root.currentTextColor
                elide: Text.ElideRight
                width: Math.max(0, Math.min(implicitWidth, root.maxTextWidth()))
            }
            XWSVGImage {
                width: root.rightIconWidth
                height: root.rightIconHeight
                anchors.verticalCenter: parent.verticalCenter
                visible: root.rightIconVisible
                source: root.rightIconUrl
                color: root.currentTextColor
            }
        }
    }

    function maxTextWidth() {
        let room = root.width - 8
        if (root.leftIconVisible)
            room -= root.leftIconWidth + root.iconSpacing
        if (root.rightIconVisible)
            room -= root.rightIconWidth + root.iconSpacing
        return room
    }

    // Measured apart from the laid-out text, whose width depends on the button's.
    TextMetrics {
        id: metrics
        font: root.font
        text: root.text
    }

    background: Rectangle {
        // The text and the icons beside it, so that a button sized by its content elides nothing.
        implicitWidth: Math.ceil(metrics.advanceWidth) + root.textMargin
                       + (root.leftIconVisible ? root.leftIconWidth + root.iconSpacing : 0)
                       + (root.rightIconVisible ? root.rightIconWidth + root.iconSpacing : 0)
        implicitHeight: 30
        radius: root.radius
        color: !root.enabled ? root.disabledMainColor : root.pointerInside ? root.hoveredMainColor : root.mainColor
        border.width: root.borderWidth
        border.color: !root.enabled ? root.disabledBorderColor : root.pointerInside ? root.hoveredBorderColor : root.borderColor
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }

    XWToolTip {
        id: toolTip
        objectName: "toolTip"
        parent: root
        text: root.text
        borderWidth: 1
        delay: 500
        visible: cursorArea.containsMouse && root.toolTipEnabled
        x: cursorArea.mouseX + 14
        y: cursorArea.mouseY - height / 2
    }
}
