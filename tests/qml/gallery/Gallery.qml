import QtQuick
import QtQuick.Controls.Basic
import XWContext 1.0

// Every component of the library in one window with the custom frame. Each column holds one
// family; the pop-ups, dialogs and the video player are made but left closed, nothing that
// moves by itself runs and no text needs a Japanese font, so the picture stays the same from
// run to run and machine to machine.
XWWindow {
    id: window

    title: "XW gallery"
    customFrameEnabled: true
    width: 1500
    height: 1000
    minimumSize: Qt.size(400, 300)
    visible: true

    readonly property color pickedColor: picker.color
    readonly property string image: "qrc:/qml/images/icon_128x128.png"

    Rectangle {
        anchors.fill: parent
        color: "#303030"
    }

    Row {
        x: 12
        y: 12
        spacing: 16

        Column {
            spacing: 8
            width: 230

            XWButton { text: "Button" }
            XWButton { text: "A text much too long for its button"; width: 160 }
            XWButton { text: ""; leftIconVisible: true; width: 60 }
            OrvenaButton {}
            Row {
                spacing: 8
                XWIconButton {}
                XWHelpButton {}
                XWInfoButton { text: "info" }
                XWSearchButton {}
                XWRemoveButton {}
            }
            XWDashFrameButton { width: 60; height: 60 }
            XWCheckBox { text: "Check box" }
            XWCheckBox { text: "Unchecked"; checked: false }
            XWSwitch { text: "Switch" }
            Row {
                XWRadioButton { text: "One"; checked: true }
                XWRadioButton { text: "Two" }
            }
            XWRectRadioButton { text: "Card"; width: 200; height: 40; checked: true }
            XWIconRadioButton { text: "Icon"; width: 120; height: 30 }
            XWComboBox { model: ["First", "Second", "Third"] }
            XWFooterButtonBox { width: 230; height: 84; cancelButton.text: "Cancel" }
        }

        Column {
            spacing: 8
            width: 230

            XWText { text: "Text" }
            XWTextEdit { text: "Rich <b>text</b>"; width: 200 }
            XWTextField { width: 200; text: "Text field" }
            XWTextArea { width: 200; height: 60; text: "Text area" }
            XWSearchTextField { width: 200; visible: false }
            XWFileNameInput { width: 200; text: "File name" }
            XWNativeKeySelector { keys: "Ctrl+Shift+A" }
            XWHexColorField { width: 74; height: 28 }
            XWColorSliderRow { width: 220; label: "H" }
            XWInputSlider { width: 200; scales: 3 }
            XWSnapSlider { width: 200; snapEnabled: true; snapValues: [0.25, 0.75] }
            XWOverrideSlider { width: 200 }
            XWOutputSlider { width: 200; _value: 12 }
            XWVolumeThresholdSlider { width: 200; value: 0.4; volume: 0.6; volumeTo: 1 }
            XWVolumePreview { width: 200; value: 0.7; base: 0.2 }
            XWColorSlider { width: 200 }
            Row {
                spacing: 8
                XWNewBadge {}
                Item { width: 20; height: 20; XWNotificationDot {} }
                XWBusyIndicator { width: 32; height: 32; running: false }
            }
            XWArrow { width: 60; height: 40 }
            XWDashLine { width: 220; text: "dashes" }
        }

        Column {
            spacing: 8
            width: 420

            XWColorPicker {
                id: picker
                objectName: "picker"
                width: 400
                height: 400
                color: "#ff0000"
            }
            XWImageEdgeCropper {
                id: edgeCropper
                objectName: "edgeCropper"
                width: 300
                height: 300
                imageSource: window.image
            }
        }

        Column {
            spacing: 8
            width: 460

            XWColorSliderPalette { width: 417; height: 296 }
            XWImageZoomCropper { imageSource: window.image }
            Row {
                spacing: 8
                XWImageZoomCropperCore { width: 100; height: 80; imageSource: window.image }
                XWImage { width: 80; height: 80; radius: 16; source: window.image }
                XWAnimatedImage { width: 40; height: 40 }
                XWRect { width: 40; height: 40; radius: 8; color: "#7f38ff" }
                XWSVGImage { width: 24; height: 24; source: "qrc:/qml/images/icon/search.svg" }
                XWVideo { width: 60; height: 40 }
            }
        }
    }

    Row {
        x: 12
        y: 700
        spacing: 16

        XWFlickable {
            id: flickable
            width: 160
            height: 120
            contentHeight: 400
            ScrollBar.vertical: XWScrollBar { active: flickable.scrollingY }
            XWText { text: "Flickable" }
        }
        XWListView {
            width: 160
            height: 120
            model: 20
            delegate: XWText { required property int index; text: "Row " + index }
        }
        XWTreeView { width: 120; height: 120 }
        XWSplitIndexView {
            width: 420
            height: 200
            Rectangle { property string title: "First"; width: 100; height: 120; color: "#2a2a2a" }
            Rectangle { property string title: "Second"; width: 100; height: 120; color: "#222222" }
        }
        XWFoldablePanel {
            width: 200
            header: XWText { text: "Foldable"; height: 30 }
            contents: XWText { text: "Contents" }
        }
        Item {
            width: 120
            height: 120
            XWDimOverlay {}
        }
        Item {
            width: 200
            height: 120
            XWDownloadOverlay { anchors.fill: parent; value: 0.4 }
        }
    }

    XWPopup { width: 100; height: 100 }
    XWPopup2 {}
    XWMenu {
        XWMenuItem { text: "Entry" }
        XWMenuSeparator { width: 100 }
        XWColumnMenuItem { width: 100; height: 25 }
    }
    XWToolTip { text: "tip" }
    XWVideoPlayer {}
    XWDialog { visible: false }
    XWMultiCheckDialog { visible: false }
    XWBusyOverlay { visible: false }
    XWDownloadProgressBinding {}
    XWWindowLogger { target: window }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = find(children[i], name)
            if (found)
                return found
        }
        return null
    }
    function at(item, x, y) {
        const p = item.mapToItem(null, x, y)
        return Math.round(p.x) + " " + Math.round(p.y)
    }

    // Where the test points and what the bound values are, in window coordinates.
    function stateText() {
        const target = find(picker, "hueTarget")
        const ring = target.parent
        const circle = ring.parent
        const square = find(picker, "square")
        const left = find(edgeCropper, "leftEdge")
        return [
            "ready 1",
            "window " + width + " " + height,
            "ringCentre " + at(ring, ring.cx, ring.cy),
            "ringRadius " + Math.round(circle.handleRadius),
            "square " + at(square, 0, 0) + " " + Math.round(square.width),
            "cropLeft " + at(edgeCropper, edgeCropper.cropLeft, (edgeCropper.cropTop + edgeCropper.cropBottom) / 2),
            "cropRight " + Math.round(edgeCropper.cropRight),
            "cropX " + edgeCropper.cropX.toFixed(4),
            "cropW " + edgeCropper.cropW.toFixed(4),
            "paintedWidth " + (edgeCropper.imageRight - edgeCropper.imageLeft),
            "hue " + window.pickedColor.hsvHue.toFixed(4),
            "saturation " + window.pickedColor.hsvSaturation.toFixed(4),
            "value " + window.pickedColor.hsvValue.toFixed(4),
            ""
        ].join("\n")
    }

    Timer {
        interval: 50
        repeat: true
        running: window.visible
        onTriggered: galleryState.write(window.stateText())
    }
}
