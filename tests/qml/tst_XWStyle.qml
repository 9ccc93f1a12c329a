import QtQuick
import QtTest
import "qrc:/qml/component"

TestCase {
    name: "XWStyle"

    // A few roles of each kind; every role is bound to its palette entry.
    function test_roles_data() {
        return [
            { tag: "theme", role: "themeColor", entry: "purple_0x7f38ff", value: "#7f38ff" },
            { tag: "main text", role: "mainTextColor", entry: "white_0xf2", value: "#f2f2f2" },
            { tag: "spelled as the screens spell it", role: "swicthCheckedColor", entry: "white_0xf2", value: "#f2f2f2" },
            { tag: "background", role: "backgroundColor", entry: "gray_0x30", value: "#303030" },
            { tag: "translucent", role: "busyOverlayColor", entry: "white_0x4cffffff", value: "#4cffffff" },
            { tag: "output", role: "sliderOutputColor", entry: "yellow_0xfff500", value: "#fff500" },
            { tag: "mixed case", role: "itemSelectedColor", entry: "purple_0x463b5F", value: "#463b5F" },
            { tag: "os close", role: "osCloseColor", entry: "red_0xfe5e56", value: "#fe5e56" },
            { tag: "stt meter", role: "sttMeterSpeakColor", entry: "green_0x40e79c", value: "#40e79c" },
        ]
    }
    function test_roles(data) {
        compare(XWStyle[data.role], data.value)
        compare(XWStyle.colorList[data.entry], data.value)
    }

    function test_constants() {
        compare([XWStyle.fontSmall, XWStyle.fontMedium, XWStyle.fontBig, XWStyle.fontXBig, XWStyle.fontXXBig],
                [12, 14, 16, 18, 20])
        compare(XWStyle.flickDeceleration, 10000)
        compare(XWStyle.foldDuration, 120)
        compare(XWStyle.mainWindowDefaultSize, Qt.size(1440, 810))
        compare(XWStyle.mainWindowMinimumSize, Qt.size(720, 480))
        compare(XWStyle.titleBarHints, Qt.WindowTitleHint | Qt.WindowMinMaxButtonsHint | Qt.WindowCloseButtonHint)
        compare(XWStyle.transparentHints, Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint | Qt.WindowSystemMenuHint)
        // Not on Windows: sub-windows are dialogs.
        compare(XWStyle.windowFlags, Qt.Dialog)
        compare(XWStyle.mainWindowFlags, Qt.Window)
    }
}
