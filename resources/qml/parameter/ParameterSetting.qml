import QtQuick
import "../component"

// What the parameter settings screen does: the tabs and the menu, search across the pages, the
// physics weight, and the add popup: choosing candidates (Ctrl adds to the choice, a choice
// never mixes free and connected parameters), their preview on the model, the filter by the
// drawables chosen in the main window, and connecting or moving the choice on accepting.
ParameterSettingForm {
    id: parameterSetting

    // The drawables chosen and under the pointer in the main window.
    property var selectedDrawableIds: []
    property string hoveredDrawableId: ""
    // The last preview value, 0 to 1.
    property real currentValue: 0
    // The connection list whose popup is open.
    property var currentControlList: null
    // The control ids chosen in the popup, in the order chosen.
    property var tmpParameterIds: []
    // The context whose model previews the choice: a new context takes over only with the next
    // popup, so the old model's previewed parameters still go back when this one closes.
    property var previewContext: null

    signal tutorialVideoRequested()

    function openParameterAddPopup(title, controlList) {
        currentControlList = controlList
        previewContext = paramCtx
        addPopup.title = title
        addPopup.additionalSelectionMode = false
        if (paramCtx) {
            paramCtx.currentSourceId = controlList ? controlList.sourceId : ""
            paramCtx.previewEnabled = addPopup.previewEnabled
            paramCtx.resetConnectableList()
        }
        addPopup.open()
    }

    // The chosen parameters go back to their defaults.
    function clearChoice() {
        tmpParameterIds = []
        if (previewContext)
            previewContext.applySelectedParameterIds([])
    }

    // A click on a candidate of the free (fromReconnectable false) or the connected grid.
    function chooseCandidate(id, fromReconnectable, additional) {
        let ids = Array.from(tmpParameterIds)
        const at = ids.indexOf(id)
        if (additional) {
            if (at >= 0)
                ids.splice(at, 1)
            else if (ids.length > 0 && addPopup.reconnectableSelected !== fromReconnectable)
                ids = [id]
            else
                ids.push(id)
        } else {
            ids = at >= 0 ? [] : [id]
        }
        tmpParameterIds = ids
        addPopup.reconnectableSelected = fromReconnectable
        if (previewContext)
            previewContext.applySelectedParameterIds(ids)
    }

    function acceptChoice() {
        const list = currentControlList
        const ids = Array.from(tmpParameterIds)
        const move = addPopup.reconnectableSelected
        if (list) {
            for (const id of ids) {
                if (move)
                    list.reconnect(id)
                else
                    list.append(id)
            }
        }
        addPopup.close()
    }

    function applyDrawableFilter() {
        if (!paramCtx)
            return
        const ids = Array.from(selectedDrawableIds || [])
        if (ids.length === 0) {
            paramCtx.updateDrawableIds([], true)
            addPopup.currentDrawableId = ""
        } else if (addPopup.filterEnabled) {
            paramCtx.updateDrawableIds(ids, true)
            addPopup.currentDrawableId = ids.join(",")
        }
    }

    function currentPage() {
        return currentTabIndex < searchablePages.length ? searchablePages[currentTabIndex] : null
    }

    onSelectedDrawableIdsChanged: {
        applyDrawableFilter()
        console.debug("selection changed")
    }
    onHoveredDrawableIdChanged: {
        if (paramCtx && (selectedDrawableIds || []).length === 0)
            paramCtx.updateDrawableIds([hoveredDrawableId], false)
    }
    // Another model: the popup's lists belong to the old one.
    onParamCtxChanged: {
        addPopup.close()
        currentControlList = null
        previewContext = null
    }

    // --- Tabs ---
    movementTab.onClicked: currentTabIndex = movementTabIndex
    physicsTab.onClicked: currentTabIndex = physicsTabIndex
    autoTab.onClicked: currentTabIndex = autoTabIndex
    otherTab.onClicked: currentTabIndex = otherTabIndex
    onSubTabClicked: (index) => {
        movementTabIndex = index
        currentTabIndex = index
    }

    // --- Search ---
    searchButton.onCheckedChanged: {
        if (searchButton.checked)
            return
        for (const page of searchablePages)
            page.searchKeyword = ""
    }

    // --- Menu ---
    menuButton.onClicked: menu.open()
    expandAllItem.onClicked: {
        const page = currentPage()
        if (page)
            page.expandAllRequested()
        menu.close()
    }
    foldAllItem.onClicked: {
        const page = currentPage()
        if (page)
            page.foldAllRequested()
        menu.close()
    }
    sourceValueItem.onClicked: {
        XWSettings.parameterWindow.visibleSourceValue = !XWSettings.parameterWindow.visibleSourceValue
        menu.close()
    }
    swapHandsItem.onClicked: {
        if (paramCtx)
            paramCtx.swapModelHands()
        for (const page of [handsPanel, mocopiPanel]) {
            page.selectedSourceId = ""
            page.selectedControlId = ""
        }
        menu.close()
    }
    copyItem.onClicked: { menu.close(); if (paramCtx) paramCtx.copyVizaSettings() }
    pasteItem.onClicked: { menu.close(); if (paramCtx) paramCtx.pasteVizaSettings() }
    loadItem.onClicked: { menu.close(); if (paramCtx) paramCtx.loadVizaSettings() }
    saveItem.onClicked: { menu.close(); if (paramCtx) paramCtx.saveVizaSettings() }
    saveAsItem.onClicked: { menu.close(); if (paramCtx) paramCtx.saveAsVizaSettings() }
    tutorialItem.onClicked: {
        menu.close()
        parameterSetting.tutorialVideoRequested()
    }

    // --- Physics ---
    physicsPanel.sourcePanel.controlList: paramCtx ? paramCtx.physics : null
    physicsPanel.detail.detailItem: physicsPanel.selectedSourceId !== "" && physicsPanel.selectedControlId !== "" && paramCtx
                                    ? paramCtx.currentDetailItem : null
    physicsPanel.weightText.externalText: paramCtx ? (paramCtx.physicsWeight * 100).toFixed(0) : ""
    physicsPanel.weightText.onTextEdited: {
        if (!paramCtx)
            return
        const typed = physicsPanel.weightText.text
        const number = typed === "" ? NaN : Number(typed)
        if (!isFinite(number)) {
            paramCtx.physicsWeight = 1
        } else if (number > 200) {
            paramCtx.physicsWeight = 2
            physicsPanel.weightText.text = "200"
        } else {
            paramCtx.physicsWeight = number / 100
        }
    }
    physicsPanel.weightSlider.onMoved: if (paramCtx) paramCtx.physicsWeight = physicsPanel.weightSlider.value
    Binding {
        target: parameterSetting.physicsPanel.weightSlider
        property: "value"
        value: parameterSetting.paramCtx ? parameterSetting.paramCtx.physicsWeight : 1
        when: !parameterSetting.physicsPanel.weightSlider.pressed
        restoreMode: Binding.RestoreNone
    }
    // The overall weight is chosen: no parameter is.
    physicsPanel.engineSettingsMouseArea.onClicked: {
        physicsPanel.selectedSourceId = ""
        physicsPanel.selectedControlId = ""
    }

    // --- Add popup ---
    addPopup.selectedParameterIds: paramCtx ? paramCtx.selectedParameterIds : []
    addPopup.selectedDrawableIds: selectedDrawableIds
    addPopup.hoveredDrawableId: hoveredDrawableId
    addPopup.currentValue: currentValue
    addPopup.onOpened: clearChoice()
    addPopup.onClosed: {
        clearChoice()
        addPopup.additionalSelectionMode = false
    }
    addPopup.onConnectableClicked: (id, additional) => chooseCandidate(id, false, additional)
    addPopup.onReconnectableClicked: (id, additional) => chooseCandidate(id, true, additional)
    addPopup.onAcceptClicked: acceptChoice()
    addPopup.onCancelClicked: addPopup.close()
    addPopup.onCloseClicked: addPopup.close()
    addPopup.onPreviewTick: {
        const t = Date.now() / 1000
        const value = (Math.sin(t * 2) + 1) * 0.5
        if (previewContext)
            previewContext.temporaryParameterValue = value
        currentValue = value
    }
    // Switching the preview off puts the chosen parameters back to their defaults; the choice
    // stays.
    addPopup.previewCheckBox.onCheckedChanged: {
        const context = previewContext
        if (!context || !addPopup.opened)
            return
        context.previewEnabled = addPopup.previewCheckBox.checked
        if (!addPopup.previewCheckBox.checked && tmpParameterIds.length > 0) {
            context.applySelectedParameterIds([])
            context.applySelectedParameterIds(Array.from(tmpParameterIds))
        }
    }
    addPopup.filterCheckBox.onCheckedChanged: {
        if (!paramCtx)
            return
        if (addPopup.filterCheckBox.checked)
            paramCtx.updateDrawableIds(Array.from(selectedDrawableIds || []), true)
        else
            paramCtx.updateDrawableIds([], true)
    }
}
