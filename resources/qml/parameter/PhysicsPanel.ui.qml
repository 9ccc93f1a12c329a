import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The physics page: the card of the overall physics weight above the parameters the model's
// physics writes, and on the right either the overall weight or the chosen parameter's detail.
// The window connects the weight and the list to its context.
SplitView {
    id: root

    property alias searchKeyword: searchField.text
    readonly property alias engineSettingsMouseArea: engineSettingsMouseArea
    readonly property alias sourcePanel: sourcePanel
    readonly property alias weightText: weightText
    readonly property alias weightSlider: weightSlider
    readonly property alias detail: detail
    readonly property alias searchField: searchField
    readonly property alias detailStack: detailStack
    property bool current: false
    property string selectedSourceId: ""
    property string selectedControlId: ""
    // Whether the window's search button is on.
    property bool searchVisible: false
    readonly property bool engineSettingsCurrent: current && selectedSourceId === ""

    signal expandAllRequested()
    signal foldAllRequested()

    Component.onCompleted: sourcePanel.selectFirstRequested()

    handle: Item {
        implicitWidth: 8
        Rectangle {
            anchors.centerIn: parent
            width: 2
            height: parent.height
            color: XWStyle.splitHandleColor
        }
    }

    Item {
        SplitView.preferredWidth: 367
        SplitView.minimumWidth: 221

        XWSearchTextField {
            id: searchField
            objectName: "searchField"
            visible: root.searchVisible
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 32
            anchors.rightMargin: 20
            anchors.topMargin: 6
            height: 36
        }

        XWFlickable {
            id: sourceView
            objectName: "sourceView"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchField.visible ? searchField.bottom : parent.top
            anchors.topMargin: searchField.visible ? 2 : 0
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: sourceColumn.height
            ScrollBar.vertical: XWScrollBar { active: sourceView.scrollingY }

            Column {
                id: sourceColumn
                x: 32
                width: sourceView.width - 32 - 20
                topPadding: 16
                bottomPadding: 20
                spacing: 8

                MouseArea {
                    id: engineSettingsMouseArea
                    objectName: "engineSettingsMouseArea"
                    width: parent.width
                    height: 36
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: engineSettingsMouseArea.forceActiveFocus()

                    Rectangle {
                        objectName: "engineSettingsCard"
                        anchors.fill: parent
                        radius: 6
                        color: XWStyle.backgroundColor
                        border.width: 1
                        border.color: root.engineSettingsCurrent
                                      ? (engineSettingsMouseArea.containsMouse ? XWStyle.lightThemeColor : XWStyle.themeColor)
                                      : (engineSettingsMouseArea.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor)
                    }
                    XWText {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("全体倍率")
                    }
                }

                SourceParameterPanel {
                    id: sourcePanel
                    objectName: "sourcePanel"
                    sourceId: "Physics"
                    selectedControlId: root.selectedControlId
                    controlList: null
                    current: root.current && root.selectedSourceId === "Physics"
                    name: qsTr("物理演算")
                    searchKeyword: root.searchKeyword
                    addable: false
                    deletable: false
                    onSelected: (sourceId, controlId) => {
                        root.selectedSourceId = sourceId
                        root.selectedControlId = controlId
                    }

                    Connections {
                        target: root
                        function onExpandAllRequested() { sourcePanel.expandAllRequested() }
                        function onFoldAllRequested() { sourcePanel.foldAllRequested() }
                    }
                }
            }
        }
    }

    StackLayout {
        id: detailStack
        objectName: "detailStack"
        SplitView.fillWidth: true
        currentIndex: root.selectedSourceId === "" ? 0 : 1

        // The overall weight of the model's physics.
        Item {
            Column {
                x: 32
                y: 24
                width: parent.width - 64
                spacing: 8

                XWText {
                    text: qsTr("全体倍率")
                    font.bold: true
                }
                Row {
                    width: parent.width
                    spacing: 12
                    Column {
                        width: parent.width - weightText.width - parent.spacing
                        XWInputSlider {
                            id: weightSlider
                            objectName: "weightSlider"
                            width: parent.width
                            from: 0
                            to: 2
                            value: 1

                            XWToolTip {
                                parent: weightSlider.handle
                                borderWidth: 1
                                visible: weightSlider.pressed
                                text: (weightSlider.value * 100).toFixed(1)
                                x: (parent.width - width) / 2
                                y: -height - 6
                            }
                        }
                        Item {
                            width: parent.width
                            height: 18
                            Repeater {
                                model: ["0%", "100%", "200%"]
                                XWText {
                                    required property int index
                                    required property string modelData
                                    readonly property real at: weightSlider.leftPadding + weightSlider.handleWidth / 2
                                                               + index / 2 * (weightSlider.availableWidth - weightSlider.handleWidth)
                                    x: XWFunctions.clamp(0, at - width / 2, Math.max(0, parent.width - width))
                                    text: modelData
                                    color: XWStyle.noteTextColor
                                    font.pixelSize: XWStyle.fontSmall
                                }
                            }
                        }
                    }
                    XWTextField {
                        id: weightText
                        objectName: "weightText"
                        width: 56
                        height: 28
                        radius: 8
                        padding: 0
                        leftPadding: 4
                        rightPadding: percent.width + 10
                        horizontalAlignment: TextInput.AlignRight
                        verticalAlignment: TextInput.AlignVCenter
                        placeholderText: "100"
                        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }

                        XWText {
                            id: percent
                            anchors.right: parent.right
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            text: "%"
                            color: XWStyle.noteTextColor
                            font.pixelSize: XWStyle.fontSmall
                        }
                    }
                }
            }
        }

        XWFlickable {
            id: detailView
            objectName: "detailView"
            contentWidth: width
            contentHeight: detailColumn.height
            ScrollBar.vertical: XWScrollBar { active: detailView.scrollingY }

            Column {
                id: detailColumn
                x: 32
                width: detailView.width - 64
                ParameterDetailPanel {
                    id: detail
                    objectName: "detail"
                    width: parent.width
                    inputParamId: "Physics"
                    inputParamName: qsTr("物理演算")
                }
                Item { width: 1; height: 100 }
            }
        }
    }
}
