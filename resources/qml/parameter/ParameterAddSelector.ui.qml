import QtQuick
import QtQuick.Controls.Basic
import Qt.labs.settings
import "../component"

// The popup that adds parameters to a source: the free parameters, below a dashed rule those
// connected elsewhere, the preview and drawable-filter switches and the drawables the filter
// reads, and the buttons. What a click chooses is the parameter settings screen's.
XWPopup {
    id: root

    property string title: "(VIZA Parameter ID)"
    property bool reconnectableSelected: false
    property var selectedParameterIds: []
    property string hoveredDrawableId: ""
    property string currentDrawableId: ""
    property var selectedDrawableIds: []
    // Ctrl held with the popup focused: a click adds to the choice.
    property bool additionalSelectionMode: false
    // The last preview value, 0 to 1.
    property real currentValue: 0
    property var connectableModel: null
    property var reconnectableModel: null

    readonly property alias titleText: titleText
    readonly property alias closeButton: closeButton
    readonly property alias scrollView: scrollView
    readonly property alias connectableGrid: connectableGrid
    readonly property alias reconnectableGrid: reconnectableGrid
    readonly property alias previewCheckBox: previewCheckBox
    readonly property alias filterCheckBox: filterCheckBox
    readonly property alias filterInfoButton: filterInfoButton
    readonly property alias drawableText: drawableText
    readonly property alias cancelButton: cancelButton
    readonly property alias acceptButton: acceptButton
    readonly property alias previewTimer: previewTimer
    readonly property bool filterEnabled: filterCheckBox.checked
    readonly property bool previewEnabled: previewCheckBox.checked
    readonly property bool drawablesSelected: !!selectedDrawableIds && selectedDrawableIds.length > 0
    readonly property string drawableLabel: {
        if (!filterEnabled)
            return ""
        if (drawablesSelected)
            return qsTr("選択中のアートメッシュ") + " : " + Array.from(selectedDrawableIds).join(",")
        if (hoveredDrawableId !== "")
            return qsTr("選択中のアートメッシュ") + " : " + hoveredDrawableId
        return qsTr("(表示されているアートメッシュを選択してください)")
    }

    // additional: Ctrl was held for the click.
    signal connectableClicked(string controlId, bool additional)
    signal reconnectableClicked(string controlId, bool additional)
    signal acceptClicked()
    signal cancelClicked()
    signal closeClicked()
    signal previewTick()

    width: 500
    height: 600
    modal: true
    dim: true
    radius: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Settings {
        category: "parameterWindowPopup"
        property alias findRelatedParameter: filterCheckBox.checked
        property alias parameterPreview: previewCheckBox.checked
    }

    Timer {
        id: previewTimer
        interval: 33
        repeat: true
        running: root.opened && previewCheckBox.checked
        onTriggered: root.previewTick()
    }

    // One candidate: its name on a card framed in the theme colour while chosen, dimmed when the
    // drawable under the pointer does not move it, with the preview value as a thin bar.
    component CtrlParamItemDelegate: MouseArea {
        id: cell

        required property string name
        required property bool highlight
        required property string controlId
        required property bool selected
        // The row; its values change with every preview step, so they are read only where they
        // show: the chosen cells' bar and the tool tip under the pointer.
        required property var model
        property bool reconnectable: false
        readonly property bool chosenAndPreviewed: selected && previewCheckBox.checked
        // Equal ends give no normalized value (it reads 0): such a parameter cannot move and
        // shows no bar.
        readonly property bool movable: chosenAndPreviewed && typeof model.normalizedValue === "number"
                                        && isFinite(model.normalizedValue)
        readonly property real normalized: movable ? model.normalizedValue : 0

        function number(v) {
            return typeof v === "number" ? v.toFixed(2) : "-"
        }

        width: GridView.view ? GridView.view.cellWidth - 8 : 200
        height: 36
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            const additional = root.additionalSelectionMode || (mouse.modifiers & Qt.ControlModifier) !== 0
            if (cell.reconnectable)
                root.reconnectableClicked(cell.controlId, additional)
            else
                root.connectableClicked(cell.controlId, additional)
        }

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: XWStyle.cardColor
            border.width: cell.containsMouse ? 2 : 1
            border.color: cell.selected ? XWStyle.themeColor : XWStyle.frameColor
        }
        XWText {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            verticalAlignment: Text.AlignVCenter
            // Parameter names come from model files.
            textFormat: Text.PlainText
            text: cell.name
            opacity: cell.highlight ? 1 : 0.3
        }
        Rectangle {
            objectName: "previewBar"
            x: visible ? 5 + root.currentValue * (cell.width - 10) : 0
            y: 2
            width: 2
            height: cell.height - 4
            color: XWStyle.themeColor
            visible: cell.movable
        }
        XWToolTip {
            delay: 3000
            timeout: 10000
            visible: cell.containsMouse
            textFormat: Text.PlainText
            text: !cell.containsMouse ? "" : "ID:" + cell.controlId + "\nvalue:" + cell.number(cell.model.value)
                  + "\nmin:" + cell.number(cell.model.min) + "\nmax:" + cell.number(cell.model.max)
                  + "\ndefault:" + cell.number(cell.model.defaultValue)
            y: cell.height + 4
        }
    }

    contentItem: FocusScope {
        focus: true
        Keys.onPressed: (event) => { if (event.key === Qt.Key_Control) root.additionalSelectionMode = true }
        Keys.onReleased: (event) => { if (event.key === Qt.Key_Control) root.additionalSelectionMode = false }

        Item {
            id: header
            width: parent.width
            height: 30

            XWText {
                id: titleText
                objectName: "title"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: closeButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                // Source names come from plug-ins and scripts.
                textFormat: Text.PlainText
                text: root.title
                font.bold: true
            }
            XWSVGImage {
                id: closeButton
                objectName: "closeButton"
                width: 16
                height: 16
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qml/images/times-solid.svg"
                color: XWStyle.windowButtonColor

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.closeClicked()
                }
            }
        }

        XWFlickable {
            id: scrollView
            objectName: "candidateView"
            anchors.top: header.bottom
            anchors.bottom: switches.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            contentWidth: width
            contentHeight: candidates.height
            ScrollBar.vertical: XWScrollBar { active: scrollView.scrollingY }

            Column {
                id: candidates
                width: scrollView.width - 4
                spacing: 4

                GridView {
                    id: connectableGrid
                    objectName: "connectableGrid"
                    width: parent.width
                    height: contentHeight
                    cellWidth: width / 2
                    cellHeight: 44
                    interactive: false
                    enabled: count > 0
                    model: root.connectableModel
                    delegate: CtrlParamItemDelegate {}
                }
                XWDashLine {
                    width: parent.width
                    text: qsTr("紐付け済みのパラメータ")
                }
                GridView {
                    id: reconnectableGrid
                    objectName: "reconnectableGrid"
                    width: parent.width
                    height: contentHeight
                    cellWidth: width / 2
                    cellHeight: 44
                    interactive: false
                    enabled: count > 0
                    model: root.reconnectableModel
                    delegate: CtrlParamItemDelegate { reconnectable: true }
                }
            }
        }

        Column {
            id: switches
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottom: footer.top

            XWCheckBox {
                id: previewCheckBox
                objectName: "previewCheckBox"
                text: qsTr("選択パラメータの自動変化")
                checked: true
                height: 32
            }
            Row {
                width: parent.width
                height: 32
                spacing: 4

                XWCheckBox {
                    id: filterCheckBox
                    objectName: "filterCheckBox"
                    text: qsTr("フィルター")
                    checked: true
                    height: 32
                }
                XWInfoButton {
                    id: filterInfoButton
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("メインウィンドウに表示されているモデルからアートメッシュを選択すると、関連するパラメータのみ表示させます。")
                }
                XWText {
                    id: drawableText
                    objectName: "drawableText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - filterCheckBox.width - filterInfoButton.width - 2 * parent.spacing
                    // Drawable ids come from model files.
                    textFormat: Text.PlainText
                    text: root.drawableLabel
                    color: root.drawablesSelected ? XWStyle.mainTextColor : XWStyle.noteTextColor
                    font.pixelSize: XWStyle.fontSmall

                    HoverHandler { id: drawableTextHover }
                    XWToolTip {
                        timeout: 5000
                        visible: drawableTextHover.hovered && drawableText.truncated
                        textFormat: Text.PlainText
                        text: drawableText.text
                        y: -height - 4
                    }
                }
            }
        }

        Rectangle {
            id: footer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 64
            radius: root.radius
            color: XWStyle.footerColor

            Row {
                anchors.centerIn: parent
                spacing: 24

                XWButton {
                    id: cancelButton
                    objectName: "cancelButton"
                    width: 120
                    height: 36
                    text: qsTr("キャンセル")
                    onClicked: root.cancelClicked()
                }
                XWButton {
                    id: acceptButton
                    objectName: "acceptButton"
                    width: 120
                    height: 36
                    enabled: !!root.selectedParameterIds && root.selectedParameterIds.length > 0
                    text: enabled && root.reconnectableSelected ? qsTr("上書き") : qsTr("追加")
                    mainColor: XWStyle.themeColor
                    borderColor: XWStyle.themeColor
                    textColor: XWStyle.mainTextColor
                    hoveredMainColor: XWStyle.medThemeColor
                    hoveredBorderColor: XWStyle.medThemeColor
                    hoveredTextColor: XWStyle.mainTextColor
                    onClicked: root.acceptClicked()
                }
            }
        }
    }
}
