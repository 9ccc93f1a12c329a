import QtQuick
import QtQuick.Layouts

// A message window with up to three answers and an optional "do not ask again" box. Each answer
// emits its signal and closes the window; totalHeight lets the caller fit the window to its
// message.
Window {
    id: root

    property bool acceptVisible: true
    property bool rejectVisible: true
    property bool cancelVisible: true
    property bool nodisplayVisible: false
    property real acceptWidth: 100
    property string acceptText: qsTr("はい")
    property string rejectText: qsTr("いいえ")
    property string cancelText: qsTr("キャンセル")
    property string nodisplayText: qsTr("次回から確認しない")
    property string mainText: qsTr("ユーザへのメッセージ")
    property int mainTextFormat: Text.AutoText
    property bool nodisplay: false
    property bool iconVisible: false
    property bool mainIconVisible: true
    property bool error: false
    readonly property real mainTextMargins: 40
    // Measured at the width the row gives the message, so that a caller sizing the window right
    // after making it gets the laid-out height (the row lays the message out only once shown).
    readonly property real mainTextHeight: measure.implicitHeight
    readonly property real footerHeight: 84
    readonly property real totalHeight: mainTextHeight + 2 * mainTextMargins + footerHeight
    // What the footer's box and answers need side by side, in any language.
    readonly property real footerWidth: 32 + (nodisplayVisible ? nodisplayBox.implicitWidth + 32 : 0)
                                        + (cancelVisible ? cancelButton.implicitWidth + 32 : 0)
                                        + (rejectVisible ? rejectButton.implicitWidth + 32 : 0)
                                        + (acceptVisible ? Math.max(acceptWidth, acceptButton.implicitWidth) : 0)

    signal accepted()
    signal rejected()
    signal canceled()
    signal nodisplayClicked()

    title: "Title"
    flags: Qt.Dialog
    // Wide enough for the footer and tall enough for the message, unless the caller says.
    width: Math.max(446, Math.ceil(footerWidth))
    height: Math.max(209, Math.ceil(totalHeight))
    color: XWStyle.backgroundColor

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.mainTextMargins
        spacing: 24

        XWSVGImage {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignTop
            visible: root.mainIconVisible
            source: root.error ? "qrc:/qml/images/icon/error.svg" : "qrc:/qml/images/icon/warning.svg"
            color: root.error ? XWStyle.errorColor : XWStyle.warningColor
        }
        XWText {
            id: message
            objectName: "message"
            Layout.fillWidth: true
            text: root.mainText
            textFormat: root.mainTextFormat
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }

    XWText {
        id: measure
        visible: false
        width: root.width - 2 * root.mainTextMargins - (root.mainIconVisible ? 40 + 24 : 0)
        text: root.mainText
        textFormat: root.mainTextFormat
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.footerHeight
        color: XWStyle.footerColor

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 0

            Item { Layout.fillWidth: true }
            XWCheckBox {
                id: nodisplayBox
                objectName: "nodisplayBox"
                visible: root.nodisplayVisible
                text: root.nodisplayText
                checked: root.nodisplay
                Layout.maximumWidth: footer.width - root.buttonRoom()
                onClicked: {
                    root.nodisplay = checked
                    root.nodisplayClicked()
                }
            }
            Item { visible: root.nodisplayVisible; Layout.preferredWidth: 32 }
            XWButton {
                id: cancelButton
                objectName: "cancelButton"
                visible: root.cancelVisible
                text: root.cancelText
                Layout.preferredHeight: 43
                radius: 12
                onClicked: { root.canceled(); root.close() }
            }
            Item { visible: root.cancelVisible; Layout.preferredWidth: 32 }
            XWButton {
                id: rejectButton
                objectName: "rejectButton"
                visible: root.rejectVisible
                text: root.rejectText
                Layout.preferredHeight: 43
                radius: 12
                onClicked: { root.rejected(); root.close() }
            }
            Item { visible: root.rejectVisible; Layout.preferredWidth: 32 }
            XWButton {
                id: acceptButton
                objectName: "acceptButton"
                visible: root.acceptVisible
                text: root.acceptText
                Layout.preferredWidth: Math.max(root.acceptWidth, implicitWidth)
                Layout.preferredHeight: 43
                radius: 12
                rightIconVisible: root.iconVisible
                mainColor: XWStyle.themeColor
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.medThemeColor
                hoveredBorderColor: XWStyle.medThemeColor
                hoveredTextColor: XWStyle.mainTextColor
                onClicked: { root.accepted(); root.close() }
            }
            Item { Layout.fillWidth: true }
        }
    }

    // A notice goes with the window it belongs to: it never stays behind, attached to a window
    // that was closed. An error tells the outcome of what that window started (a room refused
    // once the join window made way for the room window), so it moves in front of the window's
    // own owner instead, still to be read; the owner is taken on as the dialog is shown again.
    Connections {
        target: root.transientParent
        function onVisibleChanged() {
            const gone = root.transientParent
            if (!root.visible || !gone || gone.visible)
                return
            const heir = root.error ? gone.transientParent : null
            if (!heir || !heir.visible) {
                root.close()
                return
            }
            root.hide()
            root.transientParent = heir
            root.show()
            root.raise()
        }
    }

    // What the visible buttons and their spacers take of the footer.
    function buttonRoom() {
        let room = 0
        for (const button of [cancelButton, rejectButton, acceptButton]) {
            if (button.visible)
                room += button.width + 32
        }
        return room
    }
}
