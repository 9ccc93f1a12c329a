import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import XWContext as App
import "../component"

// The motion recorder of one main window: choose the model, record from tracking or from a
// file, pick the parameters to save, look at each curve and its fit, play the take back and save
// it as a motion file. Everything it does is the context's; the window binds and calls.
Window {
    id: root

    property var ctx: null
    property int selectedParameterIndex: -1
    property bool timelineVisible: false
    readonly property alias parameterListView: parameterList
    readonly property alias canvas: graph
    readonly property alias dropArea: drop
    readonly property alias speedField: speedField
    readonly property alias saveButton: footer.acceptButton
    readonly property bool canPlay: !!ctx && !ctx.recording && ctx.hasData

    width: 800
    height: 560
    minimumWidth: 720
    minimumHeight: 440
    title: qsTr("アニメーションデータ作成")
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    function pad2(n) { return (n < 10 ? "0" : "") + n }
    function formatTime(totalMs, showFrames) {
        const ms = Math.max(0, Math.floor(totalMs))
        const minutes = Math.floor(ms / 60000)
        const seconds = Math.floor((ms % 60000) / 1000)
        if (!showFrames)
            return pad2(minutes) + ":" + pad2(seconds)
        const fps = ctx ? ctx.animationFps : 30
        const frames = Math.floor((ms % 1000) * fps / 1000)
        return pad2(minutes) + ":" + pad2(seconds) + ":" + pad2(frames)
    }
    // One local media file, by its name's ending (as given: upper case is not taken).
    function acceptsDrop(urls) {
        if (!urls || urls.length !== 1)
            return false
        const text = urls[0].toString()
        return [".mp4", ".mov", ".avi", ".mp3", ".wav", ".m4a", ".mkv"].some((ending) => text.endsWith(ending))
    }
    function selectRow(row) {
        parameterList.currentIndex = row
        root.selectedParameterIndex = row
    }
    function selectFirstRow() {
        selectRow(parameterList.count > 0 ? 0 : -1)
    }
    // The play-all and row stop: back to the start, then playback ends or the overrides go.
    function stopShown() {
        if (!ctx)
            return
        ctx.seekToStart()
        if (ctx.playing)
            ctx.stopPlayback()
        else
            ctx.resetAllParameters()
    }
    function setSpeedPercent(text) {
        const percent = parseInt(text)
        if (!isNaN(percent) && ctx)
            ctx.playbackSpeed = Math.min(500, Math.max(10, percent)) / 100
    }
    function setSmoothingText(text) {
        const value = parseFloat(text)
        if (!isNaN(value) && ctx)
            ctx.smoothing = Math.min(1, Math.max(0, value))
    }

    onClosing: {
        if (!ctx)
            return
        if (ctx.recording)
            ctx.stop()
        if (timelineVisible) {
            if (ctx.playing)
                ctx.stopPlayback()
            else
                ctx.resetAllParameters()
        }
    }

    Connections {
        target: root.ctx
        ignoreUnknownSignals: true
        function onSelectedModelIdChanged(id) {
            modelBox.currentIndex = modelBox.indexOfValue(id)
            root.selectFirstRow()
        }
        function onPlaybackStopped() { root.timelineVisible = false }
        function onAllParametersResetted() { root.timelineVisible = false }
    }

    // A click on an empty place ends the editing of the text fields.
    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    Rectangle {
        id: header
        width: parent.width
        height: 40
        color: XWStyle.headerColor
        XWIconButton {
            id: menuButton
            objectName: "menuButton"
            width: 24
            height: 24
            radius: 4
            border.width: 0
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            imageWidth: 18
            imageHeight: 18
            imageSource: "qrc:/qml/images/more_menu.svg"
            onClicked: headerMenu.open()
        }
        XWMenu {
            id: headerMenu
            y: menuButton.y + menuButton.height
            x: menuButton.x + menuButton.width - width
            width: 240
            XWMenuItem {
                objectName: "physicsMenuItem"
                text: root.ctx && root.ctx.exportPhysicsParameters ? qsTr("物理演算パラメータを非表示") : qsTr("物理演算パラメータを表示")
                checkable: true
                checked: !!root.ctx && root.ctx.exportPhysicsParameters
                onClicked: {
                    if (root.ctx)
                        root.ctx.exportPhysicsParameters = !root.ctx.exportPhysicsParameters
                    headerMenu.close()
                }
            }
        }
    }

    ColumnLayout {
        anchors.top: header.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            XWText { text: qsTr("対象モデル:") }
            XWComboBox {
                id: modelBox
                objectName: "modelBox"
                Layout.preferredWidth: 180
                model: root.ctx ? root.ctx.modelList : null
                textRole: "name"
                valueRole: "modelId"
                Component.onCompleted: if (root.ctx) currentIndex = indexOfValue(root.ctx.selectedModelId)
                onActivated: (index) => {
                    const value = valueAt(index)
                    if (value === undefined || !root.ctx)
                        return
                    root.ctx.selectModel(value)
                    root.selectFirstRow()
                }
            }
            XWButton {
                id: recordButton
                objectName: "recordButton"
                Layout.preferredWidth: 90
                height: 30
                text: root.ctx && root.ctx.recording ? qsTr("停止") : qsTr("録画")
                onClicked: {
                    if (!root.ctx)
                        return
                    if (root.ctx.recording)
                        root.ctx.stop()
                    else
                        root.ctx.start()
                }
            }
            XWText {
                objectName: "recordingLabel"
                visible: !!root.ctx && root.ctx.recording
                text: "●" + qsTr("録画中") + " " + root.formatTime(root.ctx ? root.ctx.recordingElapsedTimeMs : 0, false)
                color: XWStyle.errorTextColor
            }
            XWButton {
                objectName: "fileButton"
                Layout.preferredWidth: 130
                height: 30
                enabled: !!root.ctx && !root.ctx.recording
                text: qsTr("ファイル読み込み")
                onClicked: if (root.ctx) root.ctx.selectVideoPath()
            }
            XWText {
                id: fileText
                objectName: "fileText"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: root.ctx ? root.ctx.videoDescription : ""
                XWIconButton {
                    objectName: "muteButton"
                    visible: !!root.ctx && root.ctx.videoHasAudio
                    anchors.top: parent.top
                    anchors.topMargin: 3
                    anchors.right: parent.right
                    anchors.rightMargin: 30
                    width: 18
                    height: 18
                    radius: 4
                    border.width: 0
                    imageWidth: 14
                    imageHeight: 14
                    imageSource: root.ctx && root.ctx.muted ? "qrc:/qml/images/volume-xmark-solid.svg" : "qrc:/qml/images/volume-high-solid.svg"
                    onClicked: if (root.ctx) root.ctx.muted = !root.ctx.muted
                }
                XWRemoveButton {
                    objectName: "removeFileButton"
                    visible: fileText.text !== ""
                    anchors.top: parent.top
                    anchors.topMargin: 3
                    anchors.right: parent.right
                    anchors.rightMargin: 3
                    onClicked: if (root.ctx) root.ctx.videoPath = ""
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            XWText { text: qsTr("スムージング:") }
            XWInputSlider {
                objectName: "smoothingSlider"
                Layout.preferredWidth: 240
                from: 0
                to: 1
                value: root.ctx ? root.ctx.smoothing : 0.5
                onMoved: if (root.ctx) root.ctx.smoothing = value
            }
            XWTextField {
                id: smoothingField
                objectName: "smoothingField"
                Layout.preferredWidth: 56
                Layout.preferredHeight: 30
                externalText: (root.ctx ? root.ctx.smoothing : 0).toFixed(2)
                validator: DoubleValidator { bottom: 0.0; top: 1.0 }
                onEditingFinished: root.setSmoothingText(text)
            }
            Item { Layout.fillWidth: true }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                id: leftColumn
                width: 200
                height: parent.height
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    XWCheckBox {
                        id: allBox
                        objectName: "allParametersBox"
                        Layout.leftMargin: 8
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        text: ""
                        checked: false
                        onClicked: if (root.ctx) root.ctx.parameterList.setAllChecked(checked)
                        XWToolTip {
                            visible: allBox.hovered
                            delay: 500
                            borderWidth: 1
                            arrowTarget: allBox
                            text: qsTr("すべてのパラメータを書き出し対象に選択/解除")
                        }
                    }
                    XWText {
                        Layout.fillWidth: true
                        text: qsTr("パラメータ")
                        font.bold: true
                    }
                    ControlButton {
                        id: playAllButton
                        objectName: "playAllButton"
                        readonly property bool stopShown: root.timelineVisible && !!root.ctx && root.ctx.playingDisplayIndex < 0
                        enabled: root.canPlay
                        imageSource: stopShown ? "qrc:/qml/images/stop-solid-full.svg" : "qrc:/qml/images/play-solid-full.svg"
                        toolTipText: qsTr("録画したモーションを再生/停止")
                        onClicked: {
                            if (stopShown) {
                                root.stopShown()
                            } else {
                                root.ctx.playAll()
                                root.timelineVisible = true
                            }
                        }
                    }
                }

                XWListView {
                    id: parameterList
                    objectName: "parameterList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: root.ctx ? root.ctx.parameterList : null
                    ScrollBar.vertical: XWScrollBar {}
                    onCountChanged: if (count > 0 && currentIndex < 0) root.selectRow(0)
                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property var model
                        width: ListView.view.width
                        height: Math.max(nameText.implicitHeight, rowPlay.implicitHeight) + 8
                        radius: 4
                        color: ListView.isCurrentItem ? XWStyle.motionRowSelectedColor : rowArea.containsMouse ? XWStyle.hoveredRowColor : "transparent"
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: (mouse) => {
                                if (mouse.x > rowCheck.x + rowCheck.width + 8)
                                    root.selectRow(row.index)
                            }
                        }
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 8
                            XWCheckBox {
                                id: rowCheck
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                text: ""
                                checked: row.model.checked !== undefined ? row.model.checked : true
                                onClicked: row.model.checked = checked
                            }
                            XWText {
                                id: nameText
                                Layout.fillWidth: true
                                text: row.model.name || row.model.parameterId || ""
                                textFormat: Text.PlainText
                            }
                            ControlButton {
                                id: rowPlay
                                readonly property bool stopShown: root.timelineVisible && !!root.ctx && root.ctx.playingDisplayIndex === row.index
                                enabled: root.canPlay
                                imageSource: stopShown ? "qrc:/qml/images/stop-solid-full.svg" : "qrc:/qml/images/play-solid-full.svg"
                                onClicked: {
                                    if (stopShown) {
                                        root.stopShown()
                                    } else {
                                        root.ctx.play(row.index)
                                        root.selectRow(row.index)
                                        root.timelineVisible = true
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "timeline"
                    visible: root.timelineVisible
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    spacing: 8
                    XWText { text: qsTr("タイムライン"); font.bold: true }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Repeater {
                            model: [
                                { image: "backward-fast-solid-full.svg", tip: qsTr("先頭に戻る"), act: "start" },
                                { image: "backward-step-solid-full.svg", tip: qsTr("1フレーム前に戻る"), act: "back" },
                                { image: "play", tip: qsTr("再生/一時停止"), act: "play" },
                                { image: "forward-step-solid-full.svg", tip: qsTr("1フレーム進む"), act: "forward" },
                                { image: "forward-fast-solid-full.svg", tip: qsTr("末尾に移動"), act: "end" }
                            ]
                            ControlButton {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.preferredHeight: 32
                                enabled: root.canPlay
                                toolTipText: modelData.tip
                                imageSource: "qrc:/qml/images/" + (modelData.image !== "play" ? modelData.image
                                             : root.ctx && root.ctx.playing ? "pause-solid-full.svg" : "play-solid-full.svg")
                                onClicked: {
                                    const c = root.ctx
                                    switch (modelData.act) {
                                    case "start": c.seekToStart(); break
                                    case "back": c.stepBackward(); break
                                    case "forward": c.stepForward(); break
                                    case "end": c.seekToEnd(); break
                                    default:
                                        if (c.playing)
                                            c.pause()
                                        else if (c.playingDisplayIndex >= 0)
                                            c.play(c.playingDisplayIndex)
                                        else
                                            c.playAll()
                                    }
                                }
                            }
                        }
                    }
                    XWText {
                        objectName: "positionText"
                        text: root.formatTime(root.ctx ? root.ctx.playbackPositionMs : 0, true)
                        font.pixelSize: 18
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        XWText { text: qsTr("速度:"); font.pixelSize: 12; color: XWStyle.noteTextColor }
                        XWInputSlider {
                            Layout.fillWidth: true
                            from: 0.1
                            to: 5.0
                            value: root.ctx ? root.ctx.playbackSpeed : 1
                            onMoved: if (root.ctx) root.ctx.playbackSpeed = value
                        }
                        XWTextField {
                            id: speedField
                            objectName: "speedField"
                            Layout.preferredWidth: 56
                            Layout.preferredHeight: 30
                            rightPadding: 18
                            externalText: String(Math.round((root.ctx ? root.ctx.playbackSpeed : 1) * 100))
                            validator: IntValidator { bottom: 0; top: 999 }
                            onEditingFinished: root.setSpeedPercent(text)
                            XWText {
                                anchors.right: parent.right
                                anchors.rightMargin: 6
                                anchors.verticalCenter: parent.verticalCenter
                                text: "%"
                            }
                        }
                        ControlButton {
                            objectName: "loopButton"
                            Layout.leftMargin: 4
                            implicitWidth: 32
                            implicitHeight: 32
                            enabled: root.canPlay
                            readonly property bool on: !!root.ctx && root.ctx.looping
                            mainColor: on ? XWStyle.medThemeColor : "transparent"
                            imageColor: on ? XWStyle.menuIconColor : XWStyle.medThemeColor
                            imageSource: "qrc:/qml/images/repeat-solid-full.svg"
                            toolTipText: qsTr("ループ再生")
                            onClicked: if (root.ctx) root.ctx.looping = !root.ctx.looping
                        }
                    }
                }
            }

            ColumnLayout {
                anchors.left: leftColumn.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                height: parent.height
                spacing: 6
                XWText {
                    objectName: "graphTitle"
                    Layout.fillWidth: true
                    font.bold: true
                    textFormat: Text.PlainText
                    text: !root.ctx || root.selectedParameterIndex < 0 ? qsTr("パラメータを選択してください")
                          : root.ctx.parameterList.name(root.selectedParameterIndex)
                            || root.ctx.parameterList.id(root.selectedParameterIndex) || qsTr("パラメータ")
                }
                MotionCanvas {
                    id: graph
                    objectName: "graph"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    ctx: root.ctx
                    selectedParameterIndex: root.selectedParameterIndex
                    parameterListView: parameterList
                    timelineVisible: root.timelineVisible
                    Item {
                        objectName: "busyOverlay"
                        anchors.fill: parent
                        visible: !!root.ctx && root.ctx.recording
                        Rectangle {
                            anchors.fill: parent
                            color: XWStyle.backgroundColor
                            opacity: 0.7
                        }
                        MouseArea { anchors.fill: parent }
                        XWBusyIndicator {
                            anchors.centerIn: parent
                            width: 64
                            height: 64
                            running: parent.visible
                        }
                    }
                }
            }
        }
    }

    XWFooterButtonBox {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        cancelButton.text: qsTr("閉じる")
        cancelButton.radius: 12
        cancelButton.onClicked: root.close()
        acceptButton.objectName: "saveButton"
        acceptButton.text: qsTr("保存")
        acceptButton.radius: 12
        acceptButton.enabled: !!root.ctx && !root.ctx.recording && root.ctx.hasData && root.ctx.parameterList.hasAnyChecked
        acceptButton.onClicked: root.ctx.exportMotionData()
    }

    DropArea {
        id: drop
        anchors.fill: parent
        onEntered: (drag) => {
            console.log("MotionRecorderWindow.DropArea.onEntered", drag.urls)
            if (root.acceptsDrop(drag.urls))
                drag.accept(Qt.CopyAction)
            else
                drag.accepted = false
        }
        onDropped: (event) => {
            console.log("MotionRecorderWindow.DropArea.onDropped", event.urls)
            if (event.urls.length === 1 && root.ctx)
                root.ctx.setVideoUrl(event.urls[0])
        }
    }
}
