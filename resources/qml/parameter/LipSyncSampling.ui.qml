import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The pages of the automatic lip-sync setup: an introduction, one page per vowel while the
// microphone listens for it, and the end. The accept button walks through them and says which
// vowel to collect next, or that collecting is over; either button at its end asks to close.
Rectangle {
    id: root

    property alias index: pages.currentIndex
    readonly property alias pages: pages
    readonly property alias cancelButton: cancelButton
    readonly property alias acceptButton: acceptButton
    readonly property int lastIndex: pages.count - 1
    // The vowel ids the analyser collects samples for, page by page from page 1.
    readonly property var vowelIds: ["aa", "ih", "ou", "E", "oh"]

    signal startSampling(string id)
    signal stopSampling()
    signal complete()
    signal cancel()
    signal close()

    width: 300
    height: 160
    color: XWStyle.backgroundColor

    component PageText: Item {
        property alias text: label.text
        XWText {
            id: label
            anchors.fill: parent
            anchors.margins: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }

    StackLayout {
        id: pages
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top

        PageText { text: qsTr("リップシンクの自動調整を開始します。\n調整にはマイクを使用します。") }
        PageText { text: qsTr("マイクに向かって伸ばさず3回以上\n「あ」と発声してください。") }
        PageText { text: qsTr("マイクに向かって伸ばさず3回以上\n「い」と発声してください。") }
        PageText { text: qsTr("マイクに向かって伸ばさず3回以上\n「う」と発声してください。") }
        PageText { text: qsTr("マイクに向かって伸ばさず3回以上\n「え」と発声してください。") }
        PageText { text: qsTr("マイクに向かって伸ばさず3回以上\n「お」と発声してください。") }
        PageText { text: qsTr("調整が完了しました。") }
    }

    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 60

        Row {
            anchors.centerIn: parent
            spacing: 16
            XWButton {
                id: cancelButton
                objectName: "cancelButton"
                width: 100
                height: 30
                text: qsTr("キャンセル")
                borderColor: XWStyle.cardFrameColor
                textColor: XWStyle.mainTextColor
                hoveredBorderColor: XWStyle.hoveredColor
                hoveredTextColor: XWStyle.mainTextColor
                onClicked: {
                    root.cancel()
                    root.close()
                }
            }
            XWButton {
                id: acceptButton
                objectName: "acceptButton"
                width: 100
                height: 30
                text: pages.currentIndex === root.lastIndex ? qsTr("完了") : qsTr("次へ")
                mainColor: XWStyle.themeColor
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.lightThemeColor
                hoveredBorderColor: XWStyle.lightThemeColor
                hoveredTextColor: XWStyle.mainTextColor
                onClicked: {
                    if (pages.currentIndex === root.lastIndex) {
                        root.complete()
                        root.close()
                        return
                    }
                    pages.currentIndex = pages.currentIndex + 1
                    if (pages.currentIndex <= root.vowelIds.length)
                        root.startSampling(root.vowelIds[pages.currentIndex - 1])
                    else
                        root.stopSampling()
                }
            }
        }
    }
}
