import QtQuick
import QtQuick.Controls.Basic
import "../component"

// One movement page: the categories of one source tree with their sources and connected
// parameters on the left, the detail of the chosen connection on the right.
SplitView {
    id: root

    property alias searchKeyword: searchField.text
    property var paramCtx: null
    readonly property alias listView: listView
    property alias model: listView.model
    property bool current: false
    property string selectedSourceId: ""
    property string selectedControlId: ""
    // Whether the window's search button is on.
    property bool searchVisible: false
    readonly property alias searchField: searchField
    readonly property alias detail: detail
    readonly property alias detailView: detailView
    // The program's lip sync writes the mouth while it runs and no motion sync of the model does.
    readonly property bool lipSyncOverwritesMouth: !!paramCtx && !!paramCtx.lipSync && !!paramCtx.lipSync.lipSyncEnabled
                                                   && !(paramCtx.rizadeZizaSettings && paramCtx.rizadeZizaSettings.enabled)
    readonly property bool detailShown: selectedSourceId !== "" && selectedControlId !== ""
                                        && !!paramCtx && !!paramCtx.currentDetailItem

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
        SplitView.minimumWidth: 225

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
            contentHeight: listView.height
            ScrollBar.vertical: XWScrollBar { active: sourceView.scrollingY }

            ListView {
                id: listView
                objectName: "categoryList"
                width: sourceView.width
                height: contentHeight + 33
                interactive: false
                topMargin: 7
                leftMargin: 32
                rightMargin: 20
                spacing: 6
                model: null

                delegate: SourceGroupPanel {
                    id: group
                    required property int index
                    selectedSourceId: root.selectedSourceId
                    selectedControlId: root.selectedControlId
                    current: root.current
                    searchKeyword: root.searchKeyword
                    overwrittenByLipSync: group.category === "Mouth" && root.lipSyncOverwritesMouth
                    onSelected: (sourceId, controlId) => {
                        root.selectedSourceId = sourceId
                        root.selectedControlId = controlId
                    }

                    Connections {
                        target: root
                        function onExpandAllRequested() { group.expandAllRequested() }
                        function onFoldAllRequested() { group.foldAllRequested() }
                        function onSelectFirstRequested() {
                            if (group.index === 0)
                                group.selectFirstRequested()
                        }
                    }
                }
            }
        }
    }

    XWFlickable {
        id: detailView
        objectName: "detailView"
        SplitView.fillWidth: true
        contentWidth: width
        contentHeight: detail.height
        ScrollBar.vertical: XWScrollBar { active: detailView.scrollingY }

        ParameterDetailPanel {
            id: detail
            objectName: "detail"
            x: 32
            width: detailView.width - 64
            detailItem: root.detailShown ? root.paramCtx.currentDetailItem : null
            inputParamId: root.selectedSourceId
            // Own entries only: a source id may be any text, "constructor" among them.
            inputParamName: Object.prototype.hasOwnProperty.call(XWDictionary.parameterName, root.selectedSourceId)
                            ? XWDictionary.parameterName[root.selectedSourceId] : root.selectedSourceId
        }
    }

    // The window has one curve painter: a connection chosen on this page, also the same one
    // again, takes it into this page's curve area.
    Connections {
        target: root.paramCtx
        ignoreUnknownSignals: true
        function onCurrentDetailItemChanged(item) {
            if (item && root.current)
                root.paramCtx.paintedItemParent = detail.curveEditor
        }
    }
}
