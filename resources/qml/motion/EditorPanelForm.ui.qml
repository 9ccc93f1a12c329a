import QtQuick
import QtQuick.Layouts
import "../component"

// The layout of the expression editor panel: the header with the expression's name and the
// search button, the search field, the parameter rows and the physics rows below their bar, the
// fade times, the buttons, and the popup that saves a new file.
Item {
    id: root

    property string expName: ""
    property string loadedFileName: ""
    property bool physicsShown: false
    property var editableItems: []
    property var physicsItems: []
    property var directories: []
    property bool sameFileError: false
    readonly property string newExpressionText: qsTr("新規表情作成")
    readonly property string savePath: directoryBox.currentText + "/" + fileNameField.text + ".exp3.json"

    property alias backgroundArea: backgroundArea
    property alias searchButton: searchButton
    property alias searchField: searchField
    property alias editableList: editableList
    property alias physicsBar: physicsBar
    property alias physicsBarArea: physicsBarArea
    property alias physicsList: physicsList
    property alias fadeInField: fadeInField
    property alias fadeOutField: fadeOutField
    property alias cancelButton: cancelButton
    property alias createButton: createButton
    property alias createAsButton: createAsButton
    property alias overwriteButton: overwriteButton
    property alias savePopup: savePopup
    property alias directoryBox: directoryBox
    property alias fileNameField: fileNameField
    property alias popupCancelButton: popupCancelButton
    property alias popupCreateButton: popupCreateButton

    implicitWidth: 460
    implicitHeight: 600

    Rectangle {
        anchors.fill: parent
        color: XWStyle.backgroundColor
    }

    // Takes the clicks and the wheel steps that nothing above it uses, so they reach neither
    // the window's list beneath nor keep a field's focus.
    MouseArea {
        id: backgroundArea
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 47

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                spacing: 4

                XWText {
                    objectName: "editLabel"
                    visible: root.expName !== ""
                    text: qsTr("表情編集")
                    color: XWStyle.noteTextColor
                }
                XWText {
                    visible: root.expName !== ""
                    text: ":"
                    color: XWStyle.noteTextColor
                }
                XWText {
                    objectName: "titleText"
                    Layout.maximumWidth: implicitWidth
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.expName !== "" ? root.expName : root.newExpressionText
                    font.bold: true
                }
                XWText {
                    objectName: "loadedFileText"
                    Layout.maximumWidth: implicitWidth
                    Layout.fillWidth: true
                    visible: root.loadedFileName !== ""
                    textFormat: Text.PlainText
                    text: "(" + root.loadedFileName + ")"
                    color: XWStyle.noteTextColor
                }
                Item { Layout.fillWidth: true }
                XWSearchButton {
                    id: searchButton
                    objectName: "searchButton"
                }
            }
        }

        XWSearchTextField {
            id: searchField
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8
            Layout.preferredHeight: 36
            visible: searchButton.checked
        }

        XWListView {
            id: editableList
            objectName: "editableList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 4
            model: root.editableItems
            delegate: EditorPanelDelegate {
                required property var modelData
                width: ListView.view ? ListView.view.width - 16 : 0
                item: modelData
            }
        }

        Rectangle {
            id: physicsBar
            objectName: "physicsBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            color: XWStyle.cardColor

            XWText {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("物理演算パラメータを表示する")
            }
            XWSVGImage {
                objectName: "physicsArrow"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                rotation: root.physicsShown ? 180 : 0
                source: "qrc:/qml/images/icon/arrow_down.svg"
            }
            MouseArea {
                id: physicsBarArea
                objectName: "physicsBarArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
            }
        }

        XWListView {
            id: physicsList
            objectName: "physicsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 4
            visible: root.physicsShown
            model: root.physicsShown ? root.physicsItems : []
            delegate: EditorPanelDelegate {
                required property var modelData
                width: ListView.view ? ListView.view.width - 16 : 0
                item: modelData
                physics: true
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            Layout.bottomMargin: 8
            spacing: 8
            XWText { text: qsTr("フェードイン") }
            XWTextField {
                id: fadeInField
                objectName: "fadeInField"
                Layout.preferredWidth: 75
                usePreEditPlaceholder: true
                horizontalAlignment: TextInput.AlignRight
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
            }
            XWText { text: "ms"; color: XWStyle.noteTextColor }
            Item { Layout.preferredWidth: 16 }
            XWText { text: qsTr("フェードアウト") }
            XWTextField {
                id: fadeOutField
                objectName: "fadeOutField"
                Layout.preferredWidth: 75
                usePreEditPlaceholder: true
                horizontalAlignment: TextInput.AlignRight
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
            }
            XWText { text: "ms"; color: XWStyle.noteTextColor }
        }

        XWDashLine {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: ""
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 16
            spacing: 24
            XWButton {
                id: cancelButton
                objectName: "cancelButton"
                implicitHeight: 43
                radius: 12
                text: qsTr("キャンセル")
            }
            XWButton {
                id: createButton
                objectName: "createButton"
                visible: root.expName === ""
                implicitHeight: 43
                radius: 12
                text: qsTr("作成")
            }
            XWButton {
                id: createAsButton
                objectName: "createAsButton"
                visible: root.expName !== ""
                implicitHeight: 43
                radius: 12
                text: qsTr("別名で作成")
            }
            XWButton {
                id: overwriteButton
                objectName: "overwriteButton"
                visible: root.expName !== ""
                implicitHeight: 43
                radius: 12
                text: qsTr("上書き保存")
                mainColor: XWStyle.themeColor
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.medThemeColor
                hoveredBorderColor: XWStyle.medThemeColor
                hoveredTextColor: XWStyle.mainTextColor
            }
        }
    }

    XWPopup {
        id: savePopup
        objectName: "savePopup"
        width: 380
        height: 380
        radius: 8
        modal: true
        dim: true
        anchors.centerIn: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 8

            XWText { text: qsTr("保存するフォルダ") }
            XWComboBox {
                id: directoryBox
                objectName: "directoryBox"
                Layout.fillWidth: true
                model: root.directories
                maxPopupHeight: 200
            }
            Item { Layout.preferredHeight: 8 }
            XWText { text: qsTr("ファイル名") }
            RowLayout {
                Layout.fillWidth: true
                XWFileNameInput {
                    id: fileNameField
                    objectName: "fileNameField"
                    Layout.fillWidth: true
                    placeholderText: ""
                    sameFileError: root.sameFileError
                }
                XWText { text: ".exp3.json" }
            }
            // Room for the file name's messages, which show below the field.
            Item { Layout.preferredHeight: 32 }
            XWText { text: qsTr("保存先") }
            XWText {
                objectName: "savePathText"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
                elide: Text.ElideLeft
                text: root.savePath
            }
            Item { Layout.fillHeight: true }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 32
                XWButton {
                    id: popupCancelButton
                    objectName: "popupCancelButton"
                    implicitHeight: 43
                    radius: 12
                    text: qsTr("キャンセル")
                }
                XWButton {
                    id: popupCreateButton
                    objectName: "popupCreateButton"
                    implicitHeight: 43
                    radius: 12
                    text: qsTr("作成")
                }
            }
        }
    }
}
