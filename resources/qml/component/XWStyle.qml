pragma Singleton
import QtQuick
import XWContext as App

// Colours, font sizes, window sizes and window flags shared by every screen. Each colour role
// is bound to one palette entry, so a screen names what a colour is for, never its value.
QtObject {
    readonly property XWColorList colorList: XWColorList {}

    readonly property string menuIconColor: colorList.white_0xf2
    readonly property string menuCheckedColor: colorList.white_0xf2
    readonly property string mainTextColor: colorList.white_0xf2
    readonly property string sliderHandleColor: colorList.white_0xf2
    readonly property string checkboxColor: colorList.white_0xf2
    readonly property string swicthCheckedColor: colorList.white_0xf2
    readonly property string rightIconButtonColor: colorList.white_0xf2
    readonly property string edgeCroperHandleColor: colorList.white_0xf2
    readonly property string swicthHoveredColor: colorList.white_0xa9aaae
    readonly property string hoveredColor: colorList.white_0x84858a
    readonly property string frameColor: colorList.white_0x84858a
    readonly property string inputTextColor: colorList.white_0x84858a
    readonly property string noteTextColor: colorList.white_0x84858a
    readonly property string disabledTextColor: colorList.white_0x84858a
    readonly property string sliderBaseColor: colorList.white_0x84858a
    readonly property string swicthColor: colorList.white_0x84858a
    readonly property string helpButtonColor: colorList.white_0x84858a
    readonly property string sttMeterLitColor: colorList.white_0x84858a
    readonly property string pagingButtonTextColor: colorList.white_0xff
    readonly property string playbackHandleBorderColor: colorList.white_0xff
    readonly property string busyOverlayColor: colorList.white_0x4cffffff
    readonly property string windowButtonColor: colorList.gray_0x7a
    readonly property string popupBorderColor: colorList.gray_0x7a
    readonly property string dashFrameButtonColor: colorList.gray_0x7a
    readonly property string zoomCropperBackgroundColor: colorList.gray_0x7a
    readonly property string disconnectedColor: colorList.gray_0x7a
    readonly property string cardFrameColor: colorList.gray_0x52
    readonly property string unfavoriteColor: colorList.gray_0x52
    readonly property string sttGaugeThinkingLitColor: colorList.gray_0x52
    readonly property string disabledInputColor: colorList.gray_0x4e
    readonly property string sttMeterDimColor: colorList.gray_0x4e
    readonly property string sidebarHighlightColor: colorList.gray_0x3c
    readonly property string shortcutBackColor: colorList.gray_0x3c
    readonly property string disabledButtonColor: colorList.gray_0x3a
    readonly property string graphBorderColor: colorList.gray_0x3a
    readonly property string sttGaugeThinkingDimColor: colorList.gray_0x3a
    readonly property string hoveredMenuColor: colorList.gray_0x34
    readonly property string buttonBorderColor: colorList.gray_0x34
    readonly property string pagingButtonDisabledColor: colorList.gray_0x34
    readonly property string backgroundColor: colorList.gray_0x30
    readonly property string hoveredPopupMenuColor: colorList.gray_0x30
    readonly property string reversedTextColor: colorList.gray_0x30
    readonly property string crossColor: colorList.gray_0x30
    readonly property string rightIconButtonLineColor: colorList.gray_0x30
    readonly property string planTextColor: colorList.gray_0x30
    readonly property string headerColor: colorList.gray_0x2a
    readonly property string menuUncheckedColor: colorList.gray_0x2a
    readonly property string sourcePanelColor: colorList.gray_0x2a
    readonly property string hoveredRowColor: colorList.gray_0x2a
    readonly property string windowHeaderColor: colorList.gray_0x22
    readonly property string tabColor: colorList.gray_0x22
    readonly property string footerColor: colorList.gray_0x22
    readonly property string cardColor: colorList.gray_0x22
    readonly property string popupColor: colorList.gray_0x22
    readonly property string splitHandleColor: colorList.gray_0x22
    readonly property string titleBarColor: colorList.gray_0x22
    readonly property string sliderHandleBorderColor: colorList.gray_0x22
    readonly property string handleColor: colorList.gray_0x22
    readonly property string disableSlashBorderColor: colorList.gray_0x22
    readonly property string graphBackgroundColor: colorList.gray_0x22
    readonly property string scrollBarActiveColor: colorList.gray_0x9a
    readonly property string scrollBarColor: colorList.gray_0x59
    readonly property string disableIconColor: colorList.gray_0x6c
    readonly property string volumePreviewBackgroundColor: colorList.gray_0x5b
    readonly property string dividerColor: colorList.gray_0x61
    readonly property string dashFrameButtonDisabledColor: colorList.gray_0x606070
    readonly property string modalDimColor: colorList.black_0x00
    readonly property string themeColor: colorList.purple_0x7f38ff
    readonly property string hoveredSelectedColor: colorList.purple_0x7f38ff
    readonly property string medThemeColor: colorList.purple_0x915eff
    readonly property string selectedColor: colorList.purple_0x915eff
    readonly property string lightThemeColor: colorList.purple_0xb28dff
    readonly property string itemSelectedFrameColor: colorList.purple_0xb28dff
    readonly property string itemSelectedColor: colorList.purple_0x463b5F
    readonly property string stillItemColor: colorList.purple_0xc37bd6
    readonly property string orvenaColor: colorList.pink_0xff778f
    readonly property string brandDiscountTextColor: colorList.pink_0xff778f
    readonly property string removeIconButtonColor: colorList.pink_0xff607c
    readonly property string hoveredRemoveButtonColor: colorList.pink_0xff607c
    readonly property string hoveredleaveButtonColor: colorList.red_0xe15b63
    readonly property string hoveredRunningButtonColor: colorList.red_0xe15b63
    readonly property string hoveredLogoutButtonColor: colorList.red_0xe15b63
    readonly property string errorTextColor: colorList.red_0xd3464e
    readonly property string cautionTextColor: colorList.red_0xd3464e
    readonly property string lockedColor: colorList.red_0xd3464e
    readonly property string leaveButtonColor: colorList.red_0xd3464e
    readonly property string runningButtonColor: colorList.red_0xd3464e
    readonly property string errorColor: colorList.red_0xd3464e
    readonly property string logoutButtonColor: colorList.red_0xd3464e
    readonly property string disableSlashColor: colorList.red_0xf2414b
    readonly property string removeButtonColor: colorList.red_0xff3440
    readonly property string itemHighlightColor: colorList.red_0xff0000
    readonly property string notificationBadgeColor: colorList.red_0xff0000
    readonly property string playbackMarkerColor: colorList.red_0xff0000
    readonly property string paramSliderColor: colorList.orange_0xf8ad49
    readonly property string thresholdOverColor: colorList.orange_0xf8ad49
    readonly property string sttMeterBelowColor: colorList.orange_0xf8ad49
    readonly property string sttMeterHandleColor: colorList.orange_0xf8ad49
    readonly property string thresholdOverDimColor: colorList.orange_0xb57e35
    readonly property string sttMeterBelowDimColor: colorList.orange_0xb57e35
    readonly property string sliderOutputColor: colorList.yellow_0xfff500
    readonly property string favoriteColor: colorList.yellow_0xfff500
    readonly property string waitingColor: colorList.yellow_0xfff500
    readonly property string animatedItemColor: colorList.yellow_0xffa721
    readonly property string collabColor: colorList.yellow_0xfae84c
    readonly property string warningColor: colorList.yellow_0xfae84c
    readonly property string newBadgeColor: colorList.yellow_0xffdf7e
    readonly property string connectedColor: colorList.green_0x2eff1c
    readonly property string activeVcamColor: colorList.green_0x1bd74f
    readonly property string activeDeviceColor: colorList.green_0x1bd74f
    readonly property string exclusiveGroupIconColor: colorList.green_0x40e79c
    readonly property string swicthEffectColor: colorList.green_0x40e79c
    readonly property string sttMeterSpeakColor: colorList.green_0x40e79c
    readonly property string thresholdInDimColor: colorList.green_0x468a6b
    readonly property string sttMeterSpeakDimColor: colorList.green_0x468a6b
    readonly property string activeEffectColor: colorList.green_0x74ed81
    readonly property string thresholdInColor: colorList.green_0x60bc93
    readonly property string vexaloItemColor: colorList.blue_0x5e9eff
    readonly property string playbackIndicatorColor: colorList.blue_0x4a90e2
    readonly property string motionRowSelectedColor: colorList.blue_0x4a90e2
    readonly property string brandDiscountBgColor: colorList.pink_0xfbebee
    readonly property string brandStockBgColor: colorList.pink_0xee46a1
    readonly property string brandStockBorderColor: colorList.pink_0xc34a8c
    readonly property string brandStockBackColor: colorList.purple_0x944f74
    readonly property string brandCategoryIllustColor: colorList.orange_0xf5bd53
    readonly property string osMinimizeColor: colorList.yellow_0xfebc2e
    readonly property string osZoomColor: colorList.green_0x26c740
    readonly property string osCloseColor: colorList.red_0xfe5e56

    readonly property int fontSmall: 12
    readonly property int fontMedium: 14
    readonly property int fontBig: 16
    readonly property int fontXBig: 18
    readonly property int fontXXBig: 20

    // Scroll friction of every flickable.
    readonly property real flickDeceleration: 10000
    // Fold animation of the foldable panels, in milliseconds.
    readonly property int foldDuration: 120
    // The anti-aliasing samples of the layers that draw shapes: 8 where the graphics device
    // offers them, else the most it does (a count it does not offer draws with none).
    readonly property int layerSamples: App.VizaGui.layerSamples ?? 8

    readonly property size mainWindowDefaultSize: Qt.size(1440, 810)
    readonly property size mainWindowMinimumSize: Qt.size(720, 480)

    readonly property int titleBarHints: Qt.WindowTitleHint | Qt.WindowMinMaxButtonsHint | Qt.WindowCloseButtonHint
    // A transparent window needs the first two; the system menu keeps some right-click
    // operations of the title bar on Windows.
    readonly property int transparentHints: Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint | Qt.WindowSystemMenuHint
    // Fixed title-bar hints keep the title bar on Windows when staying on top is toggled.
    readonly property int windowFlags: Qt.platform.os === "windows" ? (Qt.Window | titleBarHints) : Qt.Dialog
    readonly property int mainWindowFlags: Qt.Window
}
