import QtQuick

// Text in the theme's colours; links show in the theme colour and open in the browser.
Text {
    id: root

    property bool openUrlExternally: true

    text: "text"
    color: XWStyle.mainTextColor
    linkColor: hoveredLink ? XWStyle.lightThemeColor : XWStyle.medThemeColor
    elide: Text.ElideRight
    font.pixelSize: XWStyle.fontMedium

    onLinkActivated: (link) => {
        if (root.openUrlExternally)
            Qt.openUrlExternally(link)
    }

    HoverHandler {
        cursorShape: root.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
