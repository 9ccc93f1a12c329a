import QtQuick
import "../component"

// One tracking source, folded like the other panels of its name in every parameter window: a
// header with its number, name and tool tip, the live value of the source as a thin bar that a
// drag feeds to the model, and a grid of the parameters connected to it with an add button.
XWFoldablePanel {
    id: root

    required property string sourceId
    required property string selectedControlId
    required property var controlList
    // This source holds the selection of the page shown.
    property bool current: false
    property int no: -1
    // Own entries only: a source id may be any text, "constructor" among them.
    property string name: Object.prototype.hasOwnProperty.call(XWDictionary.parameterName, sourceId)
                          ? XWDictionary.parameterName[sourceId] : sourceId
    property string searchKeyword: ""
    property bool addable: true
    property bool deletable: true
    property bool overwrittenByLipSync: false
    property real cellWidth: 137
    property real cellHeight: 36

    readonly property alias cells: cellRepeater
    readonly property alias addButton: addButton
    readonly property alias sourceValueBar: sourceValueBar
    readonly property alias toolTip: toolTip
    readonly property alias nameText: nameText
    // The automatic and physics lists have no input of their own to show.
    readonly property bool hasInput: sourceId !== "Physics" && sourceId !== "Auto"
    readonly property string keyword: searchKeyword.toLowerCase()
    readonly property bool nameMatches: keyword === "" || name.toLowerCase().indexOf(keyword) >= 0
    // The source value as sampled for the bar; it changes with every tracking frame, the bar
    // follows at a rate a person can see.
    property real shownSourceValue: 0
    // The selected parameter while one of this source's cells showed it.
    property string heldControlId: ""

    signal selected(string sourceId, string controlId)
    signal selectFirstRequested()
    // Like a category's, for the pages that list sources without categories.
    signal expandAllRequested()
    signal foldAllRequested()

    width: 314
    leftPadding: 16
    rightPadding: 16
    topPadding: 4
    bottomPadding: 12
    folded: XWSettings.parameterWindow.foldedParameters.indexOf(sourceId) >= 0
    visible: nameMatches || (!!controlList && cellRepeater.count >= 0 && controlList.match(keyword))

    function finite(value) {
        return typeof value === "number" && isFinite(value) ? value : 0
    }

    // The parameter settings screen that holds this panel opens the add popup for it.
    function requestAddPopup() {
        if (!root.controlList) {
            console.error("ParameterFoldArea:null context")
            return
        }
        for (let item = root.parent; item; item = item.parent) {
            if (typeof item.openParameterAddPopup === "function") {
                item.openParameterAddPopup(root.name, root.controlList)
                return
            }
        }
    }

    // A selection this list held and holds no longer (its parameter went to another source) is
    // given up.
    function dropLostSelection() {
        if (root.heldControlId === "" || root.heldControlId !== root.selectedControlId)
            return
        if (root.controlList && root.controlList.containsControlId(root.heldControlId))
            return
        root.heldControlId = ""
        root.selected("", "")
    }

    onFoldedChanged: {
        if (folded)
            XWSettings.parameterWindow.addFoldedParameters(sourceId)
        else
            XWSettings.parameterWindow.removeFoldedParameters(sourceId)
    }
    onSelectedControlIdChanged: if (selectedControlId !== heldControlId) heldControlId = ""
    onExpandAllRequested: folded = false
    onFoldAllRequested: folded = true
    onSelectFirstRequested: {
        if (root.controlList && cellRepeater.count > 0)
            root.selected(root.sourceId, cellRepeater.itemAt(0).controlId)
    }

    Connections {
        target: XWSettings.parameterWindow
        function onFoldedParameterAdded(name) { if (name === root.sourceId) root.folded = true }
        function onFoldedParameterRemoved(name) { if (name === root.sourceId) root.folded = false }
    }
    Connections {
        target: root.controlList
        ignoreUnknownSignals: true
        function onRowsRemoved() { root.dropLostSelection() }
        function onModelReset() { root.dropLostSelection() }
    }

    Timer {
        interval: 100
        repeat: true
        triggeredOnStart: true
        running: sourceValueBar.visible && !!root.controlList && !!root.Window.window && root.Window.window.visible
        onTriggered: root.shownSourceValue = root.finite(root.controlList.normalizedSourceValue)
    }

    header: Item {
        id: headerItem
        width: root.width
        height: 36

        HoverHandler { id: headerHover }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: arrow.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            XWText {
                id: numberText
                visible: root.no >= 0
                text: root.no + "."
                textFormat: Text.PlainText
                color: XWStyle.noteTextColor
            }
            XWText {
                id: nameText
                objectName: "nameText"
                width: Math.min(implicitWidth, parent.width - (numberText.visible ? numberText.width + 4 : 0)
                                - (lipSyncText.visible ? lipSyncText.width + 4 : 0))
                // Names come from plug-ins, scripts and model files.
                textFormat: Text.PlainText
                text: root.name
                color: root.controlList ? XWStyle.mainTextColor : XWStyle.errorTextColor
            }
            XWText {
                id: lipSyncText
                objectName: "lipSyncText"
                visible: root.overwrittenByLipSync
                text: qsTr("【リップシンク対応中】")
                color: XWStyle.cautionTextColor
                font.pixelSize: XWStyle.fontSmall
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        XWSVGImage {
            id: arrow
            width: 16
            height: 16
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            colorChange: false
            source: "qrc:/qml/images/param_motion_expand.svg"
            rotation: root.folded ? 0 : 180
        }

        XWToolTip {
            id: toolTip
            objectName: "sourceToolTip"
            delay: 1000
            timeout: 10000
            visible: headerHover.hovered
            textFormat: Text.PlainText
            // The value is read only while the pointer is over the header.
            text: !headerHover.hovered ? "" : "ID: %1".arg(root.sourceId)
                  + (root.hasInput && root.controlList ? ", value: %2".arg(root.finite(root.controlList.sourceValue).toFixed(2)) : "")
            y: -height - 4
        }

        // The live input; a drag feeds a value to the model as if the source had sent it.
        Item {
            id: sourceValueBar
            objectName: "sourceValueBar"
            x: 16
            y: parent.height - 1
            width: parent.width - 32
            height: 1
            visible: XWSettings.parameterWindow.visibleSourceValue && root.hasInput

            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, root.shownSourceValue))
                height: 1
                color: "#00FF00"
            }
            MouseArea {
                anchors.fill: parent
                anchors.topMargin: -4
                anchors.bottomMargin: -4
                cursorShape: Qt.SizeHorCursor
                preventStealing: true
                function feed(x) {
                    if (!root.controlList || width <= 0)
                        return
                    const value = Math.max(0, Math.min(1, x / width))
                    root.controlList.setTemporarySourceValue(value)
                    root.shownSourceValue = value
                }
                onPressed: (mouse) => feed(mouse.x)
                onPositionChanged: (mouse) => feed(mouse.x)
            }
        }
    }

    contents: Grid {
        id: grid
        width: root.width - root.leftPadding - root.rightPadding
        columns: Math.max(1, Math.floor((width + 8) / (root.cellWidth + 8)))
        spacing: 8

        Repeater {
            id: cellRepeater
            model: root.controlList

            ControlParameterPanel {
                id: cell
                required property int index
                required property string controlId
                required property string name

                width: root.cellWidth
                height: root.cellHeight
                displayName: name
                current: root.current && controlId === root.selectedControlId
                deletable: root.deletable
                visible: root.nameMatches || name.toLowerCase().indexOf(root.keyword) >= 0

                function openDetail() {
                    if (root.controlList)
                        root.controlList.openDetail(index)
                    root.selected(root.sourceId, controlId)
                }
                // Once every page knows which one is shown: the page that shows the detail takes
                // the window's curve painter, and a page being hidden must not take it back.
                function openDetailLater() {
                    root.heldControlId = controlId
                    Qt.callLater(() => { if (cell.current) cell.openDetail() })
                }

                // Choosing the same parameter again shows its detail again.
                onSelectButtonClicked: {
                    if (current)
                        openDetail()
                    else
                        root.selected(root.sourceId, controlId)
                }
                onRemoveButtonClicked: {
                    const row = index
                    if (current)
                        root.selected("", "")
                    if (!root.controlList || !root.controlList.removeRow(row))
                        console.warn("Failed to remove", row)
                }
                onCurrentChanged: if (current) openDetailLater()
                Component.onCompleted: if (current) openDetailLater()
            }
        }

        XWDashFrameButton {
            id: addButton
            objectName: "addButton"
            width: root.cellWidth
            height: root.cellHeight
            plusSize: 15
            plusWidth: 2
            // A page holds an add button per source: no offscreen layer for each.
            layer.enabled: false
            visible: root.addable
            onClicked: root.requestAddPopup()
        }
    }
}
