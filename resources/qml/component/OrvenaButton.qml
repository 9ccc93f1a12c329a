import QtQuick
// Qualified: the module also names the component folder's singletons as plain types.
import XWContext as App

// Searches the market; offered only while the interface is in Japanese. The screen sets what
// a click does.
XWButton {
    id: root

    width: 152
    height: 30
    radius: 4
    text: qsTr("orvenaで探す")
    visible: (App.VizaGui.optionContext?.languageIndex ?? -1) === 0
    mainColor: XWStyle.cardColor
    borderColor: XWStyle.buttonBorderColor
    borderWidth: pointerInside ? 0 : 1
    textColor: XWStyle.mainTextColor
    hoveredMainColor: XWStyle.hoveredMenuColor
    hoveredBorderColor: "transparent"
    hoveredTextColor: XWStyle.mainTextColor
    leftIconVisible: true
    leftIconUrl: "qrc:/qml/images/icon/search.svg"
    leftIconWidth: 14
    leftIconHeight: 14
    rightIconVisible: true
}
