import QtQuick
import XWContext as App

// A name or other short text from outside (a room's participant, a plug-in, a phone, the model
// editor, a downloaded catalogue and the models it brings), shown on one line cut to its box:
// plain text without line breaks, control characters or changes of direction, however it came.
Text {
    // The text as it came; `text` is what is shown of it.
    property string raw: ""

    text: App.XWShownText.line(raw)
    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    elide: Text.ElideRight
    color: XWStyle.mainTextColor
    font.pixelSize: XWStyle.fontMedium
}
