import QtQuick
import QtQuick.Layouts
import "../component"

// The parameter settings screen: the tabs of the four pages (movement with its five sub-tabs,
// physics, automatic playback, other settings), the search and menu buttons, the eight pages,
// the note of an empty user-defined page, the menu and the add popup. What the controls do is
// the screen's.
Item {
    id: root

    property var paramCtx: null
    // The page shown: 0 to 4 the movement pages, then physics, automatic playback, others.
    property int currentTabIndex: 0
    // The movement page last shown, which the first tab goes back to.
    property int movementTabIndex: 0
    readonly property bool filterEnabled: addPopup.filterEnabled
    readonly property int movementTabCount: 5
    readonly property int physicsTabIndex: 5
    readonly property int autoTabIndex: 6
    readonly property int otherTabIndex: 7
    // The pages that search and fold, in the order of the stack.
    readonly property var searchablePages: [generalPanel, handsPanel, arkitPanel, mocopiPanel, userPanel,
                                            physicsPanel, autoPanel]

    readonly property alias movementTab: movementTab
    readonly property alias physicsTab: physicsTab
    readonly property alias autoTab: autoTab
    readonly property alias otherTab: otherTab
    readonly property alias subTabs: subTabs
    readonly property alias subTabBar: subTabBar
    readonly property alias searchButton: searchButton
    readonly property alias menuButton: menuButton
    readonly property alias pages: pages
    readonly property alias generalPanel: generalPanel
    readonly property alias handsPanel: handsPanel
    readonly property alias arkitPanel: arkitPanel
    readonly property alias mocopiPanel: mocopiPanel
    readonly property alias userPanel: userPanel
    readonly property alias physicsPanel: physicsPanel
    readonly property alias autoPanel: autoPanel
    readonly property alias otherSettingsPanel: otherSettingsPanel
    readonly property alias userEmptyBox: userEmptyBox
    readonly property alias menu: menu
    readonly property alias expandAllItem: expandAllItem
    readonly property alias foldAllItem: foldAllItem
    readonly property alias sourceValueItem: sourceValueItem
    readonly property alias swapHandsItem: swapHandsItem
    readonly property alias copyItem: copyItem
    readonly property alias pasteItem: pasteItem
    readonly property alias loadItem: loadItem
    readonly property alias saveItem: saveItem
    readonly property alias saveAsItem: saveAsItem
    readonly property alias tutorialItem: tutorialItem
    readonly property alias addPopup: addPopup

    // A movement sub-tab was clicked.
    signal subTabClicked(int index)

    component Tab: XWRadioButton {
        // The page decides which tab is marked; a click only asks for the page.
        checkable: false
        height: parent ? parent.height : 40
        leftPadding: 12
        rightPadding: 12
    }

    Rectangle {
        id: tabBar
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        height: 40
        radius: 8
        color: XWStyle.tabColor

        XWFlickable {
            id: tabView
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.right: searchButton.left
            anchors.rightMargin: 8
            height: parent.height
            contentWidth: tabRow.width
            contentHeight: height
            ytox: true

            Row {
                id: tabRow
                height: tabView.height

                Tab {
                    id: movementTab
                    objectName: "movementTab"
                    text: qsTr("動きの設定")
                    checked: root.currentTabIndex < root.physicsTabIndex
                }
                Tab {
                    id: physicsTab
                    objectName: "physicsTab"
                    text: qsTr("物理演算")
                    checked: root.currentTabIndex === root.physicsTabIndex
                }
                Tab {
                    id: autoTab
                    objectName: "autoTab"
                    text: qsTr("自動再生")
                    checked: root.currentTabIndex === root.autoTabIndex
                }
                Tab {
                    id: otherTab
                    objectName: "otherTab"
                    text: qsTr("その他設定")
                    checked: root.currentTabIndex === root.otherTabIndex
                }
            }
        }

        XWSearchButton {
            id: searchButton
            objectName: "searchButton"
            anchors.right: menuButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.currentTabIndex !== root.otherTabIndex
        }

        XWIconButton {
            id: menuButton
            objectName: "menuButton"
            width: 24
            height: 24
            radius: 4
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            imageSource: "qrc:/qml/images/more_menu.svg"
            imageWidth: 16
            imageHeight: 16
            borderColor: menu.opened ? XWStyle.medThemeColor : "transparent"

            XWMenu {
                id: menu
                objectName: "parameterMenu"
                x: menuButton.width - width
                y: menuButton.height + 4

                XWMenuItem { id: expandAllItem; objectName: "expandAllItem"; text: qsTr("全て展開") }
                XWMenuItem { id: foldAllItem; objectName: "foldAllItem"; text: qsTr("全て閉じる") }
                XWMenuSeparator {}
                XWMenuItem {
                    id: sourceValueItem
                    objectName: "sourceValueItem"
                    // What a click does.
                    text: XWSettings.parameterWindow.visibleSourceValue ? qsTr("入力値を非表示") : qsTr("入力値を表示")
                }
                XWMenuItem {
                    id: swapHandsItem
                    objectName: "swapHandsItem"
                    text: qsTr("手の左右を入れ替える")
                    enabled: root.currentTabIndex === 1
                }
                XWMenuSeparator {}
                XWMenuItem { id: copyItem; objectName: "copyItem"; text: qsTr("設定全体をコピー") }
                XWMenuItem { id: pasteItem; objectName: "pasteItem"; text: qsTr("設定全体を貼り付け") }
                XWMenuItem { id: loadItem; objectName: "loadItem"; text: qsTr("パラメータ設定の読込") }
                XWMenuItem { id: saveItem; objectName: "saveItem"; text: qsTr("上書保存") }
                XWMenuItem { id: saveAsItem; objectName: "saveAsItem"; text: qsTr("別名で保存") }
                XWMenuSeparator {}
                XWMenuItem { id: tutorialItem; objectName: "tutorialItem"; text: qsTr("チュートリアル動画を見る") }
            }
        }
    }

    Rectangle {
        id: subTabBar
        objectName: "subTabBar"
        anchors.top: tabBar.bottom
        anchors.topMargin: 8
        anchors.left: tabBar.left
        anchors.right: tabBar.right
        height: 40
        radius: 8
        color: XWStyle.tabColor
        visible: root.currentTabIndex < root.physicsTabIndex

        XWFlickable {
            id: subTabView
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            contentWidth: subTabRow.width
            contentHeight: height
            ytox: true

            Row {
                id: subTabRow
                height: subTabView.height

                Repeater {
                    id: subTabs
                    model: [qsTr("一般"), qsTr("ハンドトラッキング"), qsTr("パーフェクトシンク"), "mocopi", qsTr("ユーザー定義")]

                    Tab {
                        required property int index
                        required property string modelData
                        objectName: "subTab" + index
                        text: modelData
                        checked: root.currentTabIndex === index
                        onClicked: root.subTabClicked(index)
                    }
                }
            }
        }
    }

    StackLayout {
        id: pages
        objectName: "pages"
        anchors.top: subTabBar.visible ? subTabBar.bottom : tabBar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: root.currentTabIndex

        MovementPanel {
            id: generalPanel
            objectName: "generalPanel"
            paramCtx: root.paramCtx
            model: root.paramCtx ? root.paramCtx.generalSourceTree : null
            current: root.currentTabIndex === 0
            searchVisible: searchButton.checked
        }
        MovementPanel {
            id: handsPanel
            objectName: "handsPanel"
            paramCtx: root.paramCtx
            model: root.paramCtx ? root.paramCtx.handsSourceTree : null
            current: root.currentTabIndex === 1
            searchVisible: searchButton.checked
        }
        MovementPanel {
            id: arkitPanel
            objectName: "arkitPanel"
            paramCtx: root.paramCtx
            model: root.paramCtx ? root.paramCtx.arkitSourceTree : null
            current: root.currentTabIndex === 2
            searchVisible: searchButton.checked
        }
        MovementPanel {
            id: mocopiPanel
            objectName: "mocopiPanel"
            paramCtx: root.paramCtx
            model: root.paramCtx ? root.paramCtx.mocopiSourceTree : null
            current: root.currentTabIndex === 3
            searchVisible: searchButton.checked
        }
        MovementPanel {
            id: userPanel
            objectName: "userPanel"
            paramCtx: root.paramCtx
            model: root.paramCtx ? root.paramCtx.userSourceTree : null
            current: root.currentTabIndex === 4
            searchVisible: searchButton.checked
        }
        PhysicsPanel {
            id: physicsPanel
            objectName: "physicsPanel"
            current: root.currentTabIndex === root.physicsTabIndex
            searchVisible: searchButton.checked
        }
        AutoPanel {
            id: autoPanel
            objectName: "autoPanel"
            paramCtx: root.paramCtx
            current: root.currentTabIndex === root.autoTabIndex
            searchVisible: searchButton.checked
        }
        OtherSettingsPanel {
            id: otherSettingsPanel
            objectName: "otherSettingsPanel"
            paramCtx: root.paramCtx
        }
    }

    Rectangle {
        id: userEmptyBox
        objectName: "userEmptyBox"
        anchors.centerIn: pages
        width: 320
        height: 100
        radius: 8
        color: XWStyle.cardColor
        border.width: 1
        border.color: XWStyle.cardFrameColor
        visible: root.currentTabIndex === 4 && userPanel.listView.count === 0

        XWText {
            anchors.fill: parent
            anchors.margins: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: qsTr("ユーザー定義には、プラグインやスクリプトで追加したパラメータが表示されます。")
        }
    }

    ParameterAddSelector {
        id: addPopup
        objectName: "addPopup"
        parent: root
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        height: Math.min(600, root.Window.window ? root.Window.window.height : root.height)
        connectableModel: root.paramCtx ? root.paramCtx.connectableList : null
        reconnectableModel: root.paramCtx ? root.paramCtx.reconnectableList : null
    }
}
