import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The automatic playback page: the automatic waves and the two clocks as sources on the left;
// on the right the chosen wave's detail, or for a clock the time it reads now and the time zone
// the options set.
SplitView {
    id: root

    property alias searchKeyword: searchField.text
    property var paramCtx: null
    property bool current: false
    property string selectedSourceId: ""
    property string selectedControlId: ""
    // Whether the window's search button is on.
    property bool searchVisible: false
    readonly property var timeSources: [
        { id: "Time24h", label: qsTr("時間(24時間)"), list: "time24h", time: "currentTime" },
        { id: "Time12h", label: qsTr("時間(12時間)"), list: "time12h", time: "currentTime12h" }
    ]
    readonly property alias searchField: searchField
    readonly property alias autoPanel: autoPanel
    readonly property alias timePanels: timePanels
    readonly property alias detail: detail
    readonly property alias timeView: timeView
    readonly property alias currentTimeText: currentTimeText
    readonly property alias timeZoneText: timeZoneText
    readonly property alias optionsButton: optionsButton

    readonly property QtObject currentDetailItem: paramCtx ? paramCtx.currentDetailItem : null
    readonly property bool controlChosen: selectedControlId !== "" && currentDetailItem !== null
    readonly property var selectedTimeSource: {
        for (const entry of timeSources) {
            if (entry.id === selectedSourceId)
                return entry
        }
        return null
    }
    readonly property int timeOffsetHours: paramCtx ? paramCtx.timeOffsetHours : 0
    readonly property string timeZone: timeOffsetHours >= 0 ? "UTC+" + timeOffsetHours : "UTC" + timeOffsetHours

    signal expandAllRequested()
    signal foldAllRequested()
    signal selectFirstRequested()

    Component.onCompleted: root.selectFirstRequested()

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
                spacing: 8

                Item { width: 1; height: 14 - sourceColumn.spacing }

                SourceParameterPanel {
                    id: autoPanel
                    objectName: "autoSourcePanel"
                    sourceId: "Auto"
                    selectedControlId: root.selectedControlId
                    controlList: root.paramCtx ? root.paramCtx.automation : null
                    current: root.current && root.selectedSourceId === "Auto"
                    name: qsTr("自動再生")
                    searchKeyword: root.searchKeyword
                    onSelected: (sourceId, controlId) => {
                        root.selectedSourceId = sourceId
                        root.selectedControlId = controlId
                    }

                    Connections {
                        target: root
                        function onExpandAllRequested() { autoPanel.expandAllRequested() }
                        function onFoldAllRequested() { autoPanel.foldAllRequested() }
                        function onSelectFirstRequested() { autoPanel.selectFirstRequested() }
                    }
                }

                Repeater {
                    id: timePanels
                    model: root.timeSources
                    SourceParameterPanel {
                        id: timePanel
                        required property var modelData
                        objectName: "timeSourcePanel_" + modelData.id
                        sourceId: modelData.id
                        selectedControlId: root.selectedControlId
                        controlList: root.paramCtx ? root.paramCtx[modelData.list] : null
                        current: root.current && root.selectedSourceId === modelData.id
                        name: modelData.label
                        searchKeyword: root.searchKeyword
                        onSelected: (sourceId, controlId) => {
                            root.selectedSourceId = sourceId
                            root.selectedControlId = controlId
                        }

                        Connections {
                            target: root
                            function onExpandAllRequested() { timePanel.expandAllRequested() }
                            function onFoldAllRequested() { timePanel.foldAllRequested() }
                        }
                    }
                }

                Item { width: 1; height: 20 - sourceColumn.spacing }
            }
        }
    }

    XWFlickable {
        id: detailView
        objectName: "detailView"
        SplitView.fillWidth: true
        contentWidth: width
        contentHeight: Math.max(detail.height, timeView.visible ? timeView.height : 0)
        ScrollBar.vertical: XWScrollBar { active: detailView.scrollingY }

        ParameterDetailPanel {
            id: detail
            objectName: "detail"
            x: 32
            width: detailView.width - 64
            detailItem: root.selectedSourceId === "Auto" && root.controlChosen ? root.currentDetailItem : null
            inputParamId: "Auto"
            inputParamName: qsTr("自動再生")
        }

        // What a clock connection reads; it has nothing to edit.
        Column {
            id: timeView
            objectName: "timeView"
            x: 32
            width: detailView.width - 64
            spacing: 4
            visible: root.selectedTimeSource !== null && root.controlChosen

            Item { width: 1; height: 8 }
            Row {
                spacing: 16
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    XWText {
                        objectName: "timeSourceName"
                        text: root.selectedTimeSource ? root.selectedTimeSource.label : ""
                        textFormat: Text.PlainText
                        color: XWStyle.noteTextColor
                        font.pixelSize: XWStyle.fontBig
                        font.bold: true
                    }
                    TextEdit {
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: root.selectedTimeSource ? root.selectedTimeSource.id : ""
                        color: XWStyle.noteTextColor
                        selectionColor: XWStyle.reversedTextColor
                        selectedTextColor: XWStyle.mainTextColor
                        font.pixelSize: XWStyle.fontSmall
                    }
                }
                XWText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "→"
                    font.pixelSize: XWStyle.fontBig
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    XWText {
                        objectName: "timeControlName"
                        textFormat: Text.PlainText
                        text: root.currentDetailItem ? root.currentDetailItem.name : ""
                        font.pixelSize: XWStyle.fontBig
                        font.bold: true
                    }
                    TextEdit {
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: root.currentDetailItem ? root.currentDetailItem.morvexId : ""
                        color: XWStyle.mainTextColor
                        selectionColor: XWStyle.reversedTextColor
                        selectedTextColor: XWStyle.mainTextColor
                        font.pixelSize: XWStyle.fontSmall
                    }
                }
            }
            Item {
                width: parent.width
                height: 25
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: XWStyle.frameColor
                }
            }
            XWText {
                text: qsTr("現在時刻")
                font.bold: true
            }
            XWText {
                id: currentTimeText
                objectName: "currentTimeText"
                text: root.paramCtx && root.selectedTimeSource ? String(root.paramCtx[root.selectedTimeSource.time]) : ""
                font.pixelSize: XWStyle.fontXBig
            }
            Item { width: 1; height: 12 }
            XWText {
                text: qsTr("タイムゾーン")
                font.bold: true
            }
            Row {
                spacing: 16
                XWText {
                    id: timeZoneText
                    objectName: "timeZoneText"
                    width: 64
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.timeZone
                }
                XWButton {
                    id: optionsButton
                    objectName: "optionsButton"
                    height: 30
                    text: qsTr("オプションを開く")
                    onClicked: if (root.paramCtx) root.paramCtx.openAppOptionWindow()
                }
            }
        }
    }
}
