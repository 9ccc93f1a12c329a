import QtQuick

// "#" and six hexadecimal digits: a colour without its alpha. An edit counts only once all six
// digits are there.
XWTextField {
    id: root

    property color shownColor: "black"

    signal hexEntered(color entered)

    width: 74
    height: 28
    radius: 8
    horizontalAlignment: TextInput.AlignHCenter
    color: XWStyle.inputTextColor
    font.capitalization: Font.AllUppercase
    inputMask: "\\#HHHHHH;_"
    placeholderText: ""
    leftPadding: 4
    rightPadding: 4
    externalText: "#" + ("000000" + (Math.round(shownColor.r * 255) * 65536 + Math.round(shownColor.g * 255) * 256
                                      + Math.round(shownColor.b * 255)).toString(16)).slice(-6)

    onTextEdited: {
        if (text.length === 7)
            hexEntered(Qt.color(text))
    }
}
