import QtQuick
import QtQuick.Shapes
import "../component"

// One category of tracking sources, folded like the categories of its name in every parameter
// window: its name over a dashed rule, and a panel per source numbered on from the category
// before it.
XWFoldablePanel {
    id: root

    required property string category
    required property string selectedSourceId
    required property string selectedControlId
    required property var sourceList
    required property int beginIndex
    // The page that shows this category is the one shown.
    property bool current: false
    property string searchKeyword: ""
    property bool overwrittenByLipSync: false

    // Own entries only: a plug-in may name its source "constructor".
    readonly property string displayName: Object.prototype.hasOwnProperty.call(XWDictionary.parameterCategory, category)
                                          ? XWDictionary.parameterCategory[category] : category
    readonly property alias sources: sourceRepeater

    signal selected(string sourceId, string controlId)
    signal expandAllRequested()
    signal foldAllRequested()
    signal selectFirstRequested()

    width: 314
    color: "transparent"
    border.width: 0
    separator.visible: false
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 8
    folded: XWSettings.parameterWindow.foldedCategories.indexOf(category) >= 0

    onFoldedChanged: {
        if (folded)
            XWSettings.parameterWindow.addFoldedCategories(category)
        else
            XWSettings.parameterWindow.removeFoldedCategories(category)
    }
    onExpandAllRequested: {
        root.folded = false
        for (let i = 0; i < sourceRepeater.count; ++i) {
            const panel = sourceRepeater.itemAt(i)
            if (panel)
                panel.folded = false
        }
    }
    onFoldAllRequested: {
        root.folded = true
        for (let i = 0; i < sourceRepeater.count; ++i) {
            const panel = sourceRepeater.itemAt(i)
            if (panel)
                panel.folded = true
        }
    }
    onSelectFirstRequested: {
        const first = sourceRepeater.count > 0 ? sourceRepeater.itemAt(0) : null
        if (first)
            first.selectFirstRequested()
    }

    Connections {
        target: XWSettings.parameterWindow
        function onFoldedCategoryAdded(name) { if (name === root.category) root.folded = true }
        function onFoldedCategoryRemoved(name) { if (name === root.category) root.folded = false }
    }

    header: Item {
        width: root.width
        height: 40

        XWText {
            id: title
            objectName: "categoryName"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 60)
            // Category names of plug-ins and scripts are their raw names.
            textFormat: Text.PlainText
            text: root.displayName
            font.bold: true
        }

        Shape {
            anchors.left: title.right
            anchors.leftMargin: 8
            anchors.right: arrows.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            ShapePath {
                strokeWidth: 1
                strokeColor: XWStyle.cardFrameColor
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 4]
                startX: 0; startY: 0.5
                PathLine { x: root.width; y: 0.5 }
            }
        }

        Item {
            id: arrows
            width: 16
            height: 22
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            rotation: root.folded ? 0 : 180

            Repeater {
                model: 2
                XWSVGImage {
                    required property int index
                    y: index * 6
                    width: 16
                    height: 16
                    colorChange: false
                    source: "qrc:/qml/images/param_motion_expand.svg"
                }
            }
        }
    }

    contents: Column {
        width: root.width
        spacing: 8

        Repeater {
            id: sourceRepeater
            model: root.sourceList

            SourceParameterPanel {
                // sourceId and controlList come from the category's rows.
                required property int index

                width: root.width
                selectedControlId: root.selectedControlId
                current: root.current && root.selectedSourceId === sourceId
                no: root.beginIndex + index
                searchKeyword: root.searchKeyword
                overwrittenByLipSync: root.overwrittenByLipSync
                cellWidth: 133
                onSelected: (sourceId, controlId) => root.selected(sourceId, controlId)
            }
        }
    }
}
