import QtQuick
import QtQuick.Layouts
import "../component"

// The layout of one card of the expressions-and-motions list: a header with the play state, the
// name, the exclusive-group mark and the key caps, and the details that fold away: the file,
// the motion mode, the display name, the shortcut, the fades, the options and the buttons.
Item {
    id: root

    // What the card shows; the behaviour file fills these from its row.
    property bool isMotion: false
    property bool isExpression: false
    readonly property bool isCommand: !isMotion && !isExpression
    property string displayName: ""
    property string relativeFile: ""
    property bool running: false
    property bool exclusiveGroup: false
    property var splitKeys: []
    property string key: ""
    property bool duplicate: false
    property bool backgroundEnabled: false
    property bool backgroundHotkeyEnabled: false
    property string eventName: ""
    property bool toggle: false
    property bool overridingPhysics: false
    property bool canRemove: false
    property alias folded: panel.folded

    property alias panel: panel
    property alias headerIcon: headerIcon
    property alias nameArea: nameArea
    property alias nameText: nameText
    property alias exclusiveMark: exclusiveMark
    property alias keyCaps: keyCaps
    property alias foldButton: foldButton
    property alias sweep: sweep
    property alias normalModeButton: normalModeButton
    property alias loopModeButton: loopModeButton
    property alias idleModeButton: idleModeButton
    property alias displayNameField: displayNameField
    property alias keySelector: keySelector
    property alias duplicateMark: duplicateMark
    property alias clearKeyButton: clearKeyButton
    property alias backgroundButton: backgroundButton
    property alias fadeInField: fadeInField
    property alias fadeOutField: fadeOutField
    property alias holdBox: holdBox
    property alias exclusiveBox: exclusiveBox
    property alias exclusiveInfo: exclusiveInfo
    property alias physicsBox: physicsBox
    property alias editButton: editButton
    property alias removeButton: removeButton

    // Each text on its own, so that every one is translated where it is declared.
    readonly property string exclusiveFirstSentence: qsTr("この表情は、表情かけ合わせ禁止の対象です。")
    readonly property string exclusiveSecondSentence: qsTr("かけ合わせ禁止の対象になった表情は、同時に1つだけONになります。")
    readonly property string exclusiveThirdSentence: qsTr("ONにすると、設定されている他の表情は自動でOFFになります。")
    readonly property string exclusiveOtherSentences: exclusiveSecondSentence + "\n" + exclusiveThirdSentence
    readonly property string motionText: qsTr("モーション")
    readonly property string expressionText: qsTr("表情")
    readonly property string motionHoldText: qsTr("ショートカットのキーを離すとストップ")
    readonly property string expressionHoldText: qsTr("ショートカットのキーを離すとオフ")

    implicitWidth: 320
    height: panel.height

    XWFoldablePanel {
        id: panel
        objectName: "cardPanel"
        width: parent.width
        folded: true
        border.color: root.running ? XWStyle.themeColor : nameArea.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor
        topPadding: 16
        bottomPadding: 16
        leftPadding: 24
        rightPadding: 24

        header: Item {
            width: panel.width
            height: 44

            // The play sweep of a running motion, behind the header's contents.
            Rectangle {
                id: sweep
                objectName: "sweep"
                x: -width
                width: 44
                height: parent.height
                visible: root.isMotion && root.running
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: XWStyle.themeColor }
                    GradientStop { position: 1; color: "transparent" }
                }
            }

            MouseArea {
                id: nameArea
                objectName: "nameArea"
                anchors.left: parent.left
                anchors.right: separator.left
                height: parent.height
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
            }

            Row {
                id: headerRow
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                // What the name may take: the row up to the separator, less the other parts.
                readonly property real nameRoom: separator.x - 16 - 12 - headerIcon.width
                                                 - (exclusiveMark.visible ? exclusiveMark.width + spacing : 0)
                                                 - (keyCaps.count > 0 ? keyCapsRow.width + spacing : 0) - spacing

                XWSVGImage {
                    id: headerIcon
                    objectName: "headerIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    color: root.running ? XWStyle.lightThemeColor : XWStyle.menuIconColor
                }
                XWText {
                    id: nameText
                    objectName: "nameText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(implicitWidth, headerRow.nameRoom))
                    textFormat: Text.PlainText
                    text: root.displayName
                    elide: Text.ElideRight
                }
                XWIconButton {
                    id: exclusiveMark
                    objectName: "exclusiveMark"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    visible: root.isExpression && root.exclusiveGroup
                    radius: 4
                    border.width: 0
                    hoveredColor: "transparent"
                    imageSource: "qrc:/qml/images/motion/exclusive_group.svg"
                    imageWidth: 16
                    imageHeight: 16
                    imageColor: XWStyle.exclusiveGroupIconColor
                    cursorShape: Qt.ArrowCursor

                    XWToolTip {
                        objectName: "exclusiveToolTip"
                        delay: 500
                        borderWidth: 1
                        arrowTarget: exclusiveMark
                        x: (exclusiveMark.width - width) / 2
                        y: exclusiveMark.height + 8
                        text: root.exclusiveFirstSentence + "\n" + root.exclusiveOtherSentences
                        visible: exclusiveMark.hovered
                    }
                }
                Row {
                    id: keyCapsRow
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    visible: keyCaps.count > 0

                    Repeater {
                        id: keyCaps
                        objectName: "keyCaps"
                        model: root.splitKeys
                        delegate: Row {
                            required property string modelData
                            required property int index
                            spacing: 4
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            XWText {
                                visible: index > 0
                                text: "+"
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Rectangle {
                                objectName: "keyCap"
                                height: 24
                                radius: 8
                                width: capText.implicitWidth + 16
                                color: XWStyle.shortcutBackColor
                                XWText {
                                    id: capText
                                    objectName: "keyCapText"
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: modelData
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: separator
                anchors.right: foldButton.left
                width: 1
                height: parent.height
                color: XWStyle.cardFrameColor
            }
            XWIconButton {
                id: foldButton
                objectName: "foldButton"
                anchors.right: parent.right
                width: 44
                height: 44
                radius: 8
                imageSource: "qrc:/qml/images/icon/expand.svg"
                imageWidth: 16
                imageHeight: 16
                imageRotation: panel.folded ? 0 : 180
            }
        }

        contents: ColumnLayout {
            width: panel.width - 48
            spacing: 16

            ColumnLayout {
                objectName: "fileGroup"
                Layout.fillWidth: true
                visible: !root.isCommand
                spacing: 4
                XWText { text: root.isMotion ? root.motionText : root.expressionText }
                XWText {
                    objectName: "fileText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.relativeFile
                    color: XWStyle.noteTextColor
                    elide: Text.ElideLeft
                }
            }

            ColumnLayout {
                objectName: "modeGroup"
                Layout.fillWidth: true
                visible: root.isMotion
                spacing: 4
                XWText { text: qsTr("モーションモード") }
                RowLayout {
                    spacing: 8
                    XWRectRadioButton {
                        id: normalModeButton
                        objectName: "normalModeButton"
                        text: qsTr("通常")
                        checkable: false
                        checked: root.eventName === "Normal"
                    }
                    XWRectRadioButton {
                        id: loopModeButton
                        objectName: "loopModeButton"
                        text: qsTr("ループ")
                        checkable: false
                        checked: root.eventName === "Loop"
                    }
                    XWRectRadioButton {
                        id: idleModeButton
                        objectName: "idleModeButton"
                        text: "Idle"
                        checkable: false
                        checked: root.eventName === "Idle"
                    }
                }
            }

            ColumnLayout {
                objectName: "displayNameGroup"
                Layout.fillWidth: true
                visible: !root.isCommand
                spacing: 4
                XWText { text: qsTr("表示名") }
                XWTextField {
                    id: displayNameField
                    objectName: "displayNameField"
                    Layout.fillWidth: true
                    placeholderText: ""
                    externalText: root.displayName
                }
            }

            ColumnLayout {
                objectName: "shortcutGroup"
                Layout.fillWidth: true
                spacing: 4
                XWText { text: qsTr("ショートカット") }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    XWNativeKeySelector {
                        id: keySelector
                        objectName: "keySelector"
                        Layout.fillWidth: true
                        acceptMouseInput: true
                        keys: root.key

                        XWInfoButton {
                            id: duplicateMark
                            objectName: "duplicateMark"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.duplicate && root.key !== ""
                            imageSource: "qrc:/qml/images/icon/warning.svg"
                            imageColor: XWStyle.warningColor
                            text: qsTr("キーが重複しています")
                        }
                    }
                    XWIconButton {
                        id: clearKeyButton
                        objectName: "clearKeyButton"
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        radius: 6
                        imageSource: "qrc:/qml/images/icon/cross.svg"
                        imageWidth: 12
                        imageHeight: 12
                    }
                    XWIconButton {
                        id: backgroundButton
                        objectName: "backgroundButton"
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        radius: 6
                        enabled: root.backgroundHotkeyEnabled
                        imageSource: "qrc:/qml/images/motion/background_hotkey.svg"
                        imageWidth: 18
                        imageHeight: 18
                        imageColor: root.backgroundEnabled ? XWStyle.lightThemeColor : XWStyle.noteTextColor
                        borderColor: root.backgroundEnabled ? XWStyle.medThemeColor : "transparent"
                        hoveredBorderColor: borderColor

                        XWToolTip {
                            objectName: "backgroundToolTip"
                            delay: 500
                            borderWidth: 1
                            arrowTarget: backgroundButton
                            x: backgroundButton.width - width
                            y: -height - 8
                            text: qsTr("画面非アクティブ時にショートカットを有効にする")
                            visible: backgroundButton.hovered
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "fadeGroup"
                Layout.fillWidth: true
                visible: !root.isCommand
                spacing: 4
                XWText { text: qsTr("フェード設定") }
                // The two fades side by side where the card is wide enough, else one below the other.
                Flow {
                    Layout.fillWidth: true
                    spacing: 16
                    Row {
                        spacing: 8
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("フェードイン") }
                        XWTextField {
                            id: fadeInField
                            objectName: "fadeInField"
                            width: 75
                            usePreEditPlaceholder: true
                            horizontalAlignment: TextInput.AlignRight
                            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
                        }
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: "ms"; color: XWStyle.noteTextColor }
                    }
                    Row {
                        spacing: 8
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("フェードアウト") }
                        XWTextField {
                            id: fadeOutField
                            objectName: "fadeOutField"
                            width: 75
                            usePreEditPlaceholder: true
                            horizontalAlignment: TextInput.AlignRight
                            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
                        }
                        XWText { anchors.verticalCenter: parent.verticalCenter; text: "ms"; color: XWStyle.noteTextColor }
                    }
                }
            }

            ColumnLayout {
                objectName: "optionsGroup"
                Layout.fillWidth: true
                visible: !root.isCommand
                spacing: 0
                XWText { text: qsTr("オプション") }
                XWCheckBox {
                    id: holdBox
                    objectName: "holdBox"
                    Layout.fillWidth: true
                    checkable: false
                    checked: !root.toggle
                    text: root.isMotion ? root.motionHoldText : root.expressionHoldText
                }
                RowLayout {
                    visible: root.isExpression
                    spacing: 4
                    XWCheckBox {
                        id: exclusiveBox
                        objectName: "exclusiveBox"
                        checkable: false
                        checked: root.exclusiveGroup
                        text: qsTr("かけ合わせ禁止の対象にする")
                    }
                    XWInfoButton {
                        id: exclusiveInfo
                        objectName: "exclusiveInfo"
                        text: root.exclusiveOtherSentences
                    }
                }
                XWCheckBox {
                    id: physicsBox
                    objectName: "physicsBox"
                    Layout.fillWidth: true
                    visible: root.isMotion
                    checkable: false
                    checked: root.overridingPhysics
                    text: qsTr("物理演算を上書きする")
                }
            }

            ColumnLayout {
                objectName: "buttonsGroup"
                Layout.fillWidth: true
                visible: !root.isCommand
                spacing: 12
                XWDashLine { Layout.fillWidth: true; text: "" }
                RowLayout {
                    Layout.fillWidth: true
                    XWButton {
                        id: editButton
                        objectName: "editButton"
                        visible: root.isExpression
                        text: qsTr("表情編集")
                    }
                    Item { Layout.fillWidth: true }
                    XWButton {
                        id: removeButton
                        objectName: "removeButton"
                        enabled: root.canRemove
                        text: qsTr("削除")
                        leftIconVisible: true
                        leftIconUrl: "qrc:/qml/images/trash-alt-solid.svg"
                        leftIconWidth: 14
                        leftIconHeight: 14
                        borderColor: XWStyle.removeButtonColor
                        textColor: XWStyle.removeButtonColor
                        hoveredBorderColor: XWStyle.removeButtonColor
                        hoveredTextColor: XWStyle.removeButtonColor
                    }
                }
            }
        }
    }
}
