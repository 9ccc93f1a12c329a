import QtQuick
import "../component"

// The expression editor panel over the expression editor of the window's model: the rows, the
// search, the fade times, and the saves, which end the edit. A failed save is told by the
// editor and ends the edit as a cancel would.
EditorPanelForm {
    id: root

    // The expression context's editor; null without a model.
    property var editor: null
    readonly property bool hasInvalidFileName: fileNameField.hasInvalidFileName
    readonly property bool createEnabled: fileNameField.text !== "" && !!editor && !editor.existsSameFile
                                          && !fileNameField.hasInvalidFileName

    signal finished()
    signal canceled()

    visible: false
    loadedFileName: editor ? editor.loadedFileName : ""
    editableItems: editor ? editor.filteredEditableParamList : []
    physicsItems: editor ? editor.filteredPhysicsParamList : []
    directories: editor ? editor.directoryList : []
    sameFileError: !!editor && editor.existsSameFile

    backgroundArea.onClicked: root.forceActiveFocus()
    backgroundArea.onWheel: (wheel) => { wheel.accepted = true }
    physicsBarArea.onClicked: {
        root.physicsBar.forceActiveFocus()
        root.physicsShown = !root.physicsShown
    }

    // The search starts afresh when it is switched off and for another model's editor.
    searchField.onTextChanged: if (editor) editor.searchKeyword = searchField.text
    searchButton.onCheckedChanged: if (!searchButton.checked) searchField.text = ""
    onEditorChanged: searchField.text = ""

    fadeInField.externalText: editor ? String(editor.fadeInUserMillisec !== -1 ? editor.fadeInUserMillisec : editor.fadeInMillisec) : ""
    fadeOutField.externalText: editor ? String(editor.fadeOutUserMillisec !== -1 ? editor.fadeOutUserMillisec : editor.fadeOutMillisec) : ""
    fadeInField.onTextEdited: if (editor) editor.fadeInUserMillisec = XWFunctions.fadeFieldValue(fadeInField.text, fadeInField.placeholderText)
    fadeOutField.onTextEdited: if (editor) editor.fadeOutUserMillisec = XWFunctions.fadeFieldValue(fadeOutField.text, fadeOutField.placeholderText)

    function cancel() {
        if (editor)
            editor.resetAllOutput()
        root.canceled()
    }
    function openSavePopup() {
        fileNameField.text = editor ? editor.fileName : ""
        savePopup.open()
        fileNameField.forceActiveFocus()
    }
    function overwrite() {
        if (!editor)
            return
        if (editor.overwriteExpFile()) {
            root.finished()
        } else {
            editor.resetAllOutput()
            root.canceled()
        }
    }
    // The path is checked again where it is written, which refuses one outside the model's folder.
    function create() {
        if (!createEnabled)
            return
        const created = editor.createExpFile(root.savePath)
        savePopup.close()
        if (created) {
            root.finished()
        } else {
            editor.resetAllOutput()
            root.canceled()
        }
    }

    cancelButton.onClicked: cancel()
    createButton.onClicked: openSavePopup()
    createAsButton.onClicked: openSavePopup()
    overwriteButton.onClicked: overwrite()

    fileNameField.onTextChanged: if (editor && fileNameField.text !== editor.fileName) editor.fileName = fileNameField.text
    fileNameField.onAccepted: create()
    popupCreateButton.enabled: createEnabled
    popupCreateButton.onClicked: create()
    popupCancelButton.onClicked: savePopup.close()
}
