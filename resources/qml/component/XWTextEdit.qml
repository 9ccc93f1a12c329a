import QtQuick

// Read-only rich text that wraps and can be selected; links open in the browser.
TextEdit {
    id: root

    readOnly: true
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    color: XWStyle.mainTextColor
    selectedTextColor: XWStyle.mainTextColor
    selectionColor: XWStyle.backgroundColor
    font.pixelSize: XWStyle.fontMedium
    property color linkColor: XWStyle.medThemeColor

    onLinkActivated: (link) => Qt.openUrlExternally(link)

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
