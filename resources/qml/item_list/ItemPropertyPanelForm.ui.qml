import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The item editor's controls: thumbnail, name, description, the animation rate of an animated
// item and the smoothing with its slider; disabled while no item is bound.
Rectangle {
    id: root

    property string itemType: "Vexalo"
    property bool hasItem: false
    readonly property alias thumbnail: thumbnail
    readonly property alias thumbnailArea: thumbnailArea
    readonly property alias nameField: nameField
    readonly property alias descriptionArea: descriptionArea
    readonly property alias fpsField: fpsField
    readonly property alias smoothingSlider: smoothingSlider
    readonly property alias smoothingField: smoothingField

    color: "transparent"

    XWFlickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 32
        ScrollBar.vertical: XWScrollBar {}

        Column {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            enabled: root.hasItem

            XWImage {
                id: thumbnail
                objectName: "editThumbnail"
                width: 93
                height: 93
                radius: 6
                cache: false
                fillMode: Image.PreserveAspectCrop
                source: "qrc:/qml/images/noimage.png"
                MouseArea {
                    id: thumbnailArea
                    objectName: "editThumbnailArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    visible: thumbnailArea.containsMouse
                    color: XWStyle.themeColor
                    opacity: 0.6
                }
                XWSVGImage {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: thumbnailArea.containsMouse
                    source: "qrc:/qml/images/icon/pen.svg"
                    color: XWStyle.mainTextColor
                }
            }
            XWText {
                text: qsTr("アイテム名")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
            XWTextField {
                id: nameField
                objectName: "editNameField"
                width: parent.width
                height: 36
                placeholderText: qsTr("アイテム名")
            }
            XWText {
                text: qsTr("アイテム説明")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
            XWTextArea {
                id: descriptionArea
                objectName: "editDescriptionArea"
                width: parent.width
                height: 104
                placeholderText: qsTr("アイテム説明")
            }
            XWText {
                visible: root.itemType === "animated"
                text: qsTr("アニメーションFPS")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
            Row {
                visible: root.itemType === "animated"
                spacing: 8
                XWTextField {
                    id: fpsField
                    objectName: "editFpsField"
                    width: 62
                    height: 36
                    validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint3"] }
                }
                XWText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "fps"
                }
            }
            XWText {
                text: qsTr("スムージング")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
            Row {
                width: parent.width
                spacing: 8
                XWInputSlider {
                    id: smoothingSlider
                    objectName: "smoothingSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - smoothingField.width - percent.width - 2 * parent.spacing
                    from: 0
                    to: 1
                    value: 0
                }
                XWTextField {
                    id: smoothingField
                    objectName: "editSmoothingField"
                    width: 56
                    height: 36
                    placeholderText: ""
                    validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint3"] }
                }
                XWText {
                    id: percent
                    anchors.verticalCenter: parent.verticalCenter
                    text: "%"
                }
            }
        }
    }
}
