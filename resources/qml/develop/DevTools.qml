import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window

// The developer window: figures, diagnostics and tools for the program's own developers and
// testers. Not part of what users are shown; its texts stay as they are.
ApplicationWindow {
    id: root
    objectName: "DevTools"
    visible: true
    width: 720
    height: 480
    title: "DevTools (" + Qt.application.name + " " + Qt.application.version + ")"

    // The developer object the program publishes; none where the window is loaded alone.
    readonly property var tools: typeof devTools !== "undefined" ? devTools : null

    // The log watch takes what was logged since the last second, while the window is open.
    Timer {
        interval: 1000
        repeat: true
        running: root.visible
        onTriggered: if (root.tools) root.tools.update()
    }

    header: TabBar {
        id: tabs
        objectName: "devToolsTabs"
        TabButton { objectName: "performanceTab"; text: qsTr("パフォーマンス") }
        TabButton { objectName: "infoTab"; text: qsTr("情報") }
        TabButton { objectName: "treeTab"; text: qsTr("オブジェクトツリー") }
        TabButton { objectName: "operationTab"; text: qsTr("操作") }
        TabButton { objectName: "otherTab"; text: qsTr("その他") }
    }

    StackLayout {
        anchors.fill: parent
        anchors.margins: 8
        currentIndex: tabs.currentIndex

        // パフォーマンス
        ColumnLayout {
            id: performancePage
            spacing: 6

            readonly property var headers: [qsTr("カテゴリ"), qsTr("頻度(Hz)"), qsTr("最新(ms)"), qsTr("10平均"),
                                            qsTr("100平均"), qsTr("100最大"), qsTr("最大")]
            // Each column at least 80 px and as wide as its header with a gap, so a translated
            // header never runs into the next one.
            readonly property var columnWidths: {
                const font = headerMetrics.font
                return headers.map((text) => Math.max(80, Math.ceil(headerMetrics.advanceWidth(text)) + 8))
            }
            Label { id: headerFont; visible: false; font.bold: true }
            FontMetrics { id: headerMetrics; font: headerFont.font }

            Label {
                id: windowFps
                objectName: "windowFps"
                property var swaps: []
                property real fps: 0
                text: "Qml window rendering fps: " + fps.toFixed(2)
                Connections {
                    target: root.tools ? root.tools.currentMainWindow : null
                    function onFrameSwapped() {
                        const now = Date.now()
                        const swaps = windowFps.swaps
                        swaps.push(now)
                        while (swaps.length > 11)
                            swaps.shift()
                        if (swaps.length > 10 && now > swaps[0])
                            windowFps.fps = 10 * 1000 / (now - swaps[0])
                    }
                }
            }
            Label { objectName: "cpuUsage"; text: root.tools ? root.tools.cpuUsage : "" }

            Item {
                id: animationMeter
                property real last: 0
                property real rate: 0
                Layout.preferredWidth: 300
                Layout.preferredHeight: 40
                Timer {
                    interval: 1
                    repeat: true
                    running: root.visible && tabs.currentIndex === 0
                    onTriggered: {
                        const now = Date.now()
                        if (animationMeter.last > 0 && now > animationMeter.last)
                            animationMeter.rate = 1000 / (now - animationMeter.last)
                        animationMeter.last = now
                    }
                }
                Rectangle {
                    width: Math.min(animationMeter.rate, 300)
                    height: 16
                    color: animationMeter.rate < 60 ? "red" : "green"
                }
                Row {
                    Repeater {
                        model: 6
                        Rectangle { width: 50; height: 16; color: "transparent"; border.color: "gray" }
                    }
                }
                Label {
                    y: 20
                    text: qsTr("QMLアニメーションfps: ") + animationMeter.rate.toFixed(0) + " fps"
                }
            }

            Row {
                Repeater {
                    model: performancePage.headers
                    Label {
                        objectName: "performanceHeader"
                        required property int index
                        required property string modelData
                        width: performancePage.columnWidths[index]
                        height: 24
                        text: modelData
                        font.bold: true
                    }
                }
            }
            ListView {
                objectName: "performanceTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: root.tools ? root.tools.performanceList : null
                delegate: Row {
                    required property string name
                    required property string frequency
                    required property string lastDuration
                    required property string average10Duration
                    required property string average100Duration
                    required property string maximum100Duration
                    required property string maximumDuration
                    Label {
                        objectName: "performanceName"
                        width: performancePage.columnWidths[0]
                        height: 24
                        text: name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                    Repeater {
                        model: [frequency, lastDuration, average10Duration, average100Duration, maximum100Duration,
                                maximumDuration]
                        Label {
                            required property int index
                            required property string modelData
                            width: performancePage.columnWidths[index + 1]
                            height: 24
                            text: modelData
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        // 情報
        Flow {
            spacing: 6
            Button { text: qsTr("Qt 情報Viewer"); onClicked: root.tools.openQtInfo() }
            Button { text: qsTr("QML 情報Viewer"); onClicked: qmlInfo.show() }
            Button { text: qsTr("Photon Dump(ログ)"); onClicked: root.tools.dumpPhoton() }
            Button { text: qsTr("Uploader Dump(ログ）"); onClicked: root.tools.dumpUploader() }
            Button { text: qsTr("コラボ Dump(ログ)"); onClicked: root.tools.dumpCollaboration() }
            Button { text: "Photon"; onClicked: photonInfo.show() }
            Button { text: "Mobile"; onClicked: mobileInfo.show() }
            CheckBox { text: qsTr("フォーカスの確認"); onToggled: root.tools.openFocusChecker() }
            CheckBox {
                text: qsTr("入力の可視化")
                onToggled: checked ? root.tools.openInputEventPopup() : root.tools.closeInputEventPopup()
            }
            Button { text: qsTr("ログの場所を開く"); onClicked: Qt.openUrlExternally(root.folderUrl(root.tools.appDataDir())) }
            Button { text: qsTr("一時ファイルの場所を開く"); onClicked: Qt.openUrlExternally(root.folderUrl(root.tools.tempDir())) }
            Button {
                text: qsTr("settings.iniを開く")
                onClicked: Qt.openUrlExternally(root.folderUrl(root.tools.appDataDir() + "/settings.ini"))
            }
            Button { text: qsTr("orvena VIZA.iniを開く"); onClicked: root.tools.openDefaultIni() }
            Button { text: qsTr("QWidgetのハイライト"); onClicked: root.tools.openHighlighter() }
            Button { objectName: "itemDebugButton"; text: qsTr("アイテム デバッグ"); onClicked: root.tools.openItemAttachViewer() }
        }

        // オブジェクトツリー
        Flow {
            spacing: 6
            Button { objectName: "coreTreeButton"; text: "Viza Core Tree"; onClicked: root.tools.openTree(root.tools.qxVizaApp) }
            Button { text: "Viza Gui Tree"; onClicked: root.tools.openTree(root.tools.qxVizaGui) }
            Button {
                text: qsTr("All QML Tree(内部クラス)")
                onClicked: {
                    const roots = root.tools.qmlRootObjects
                    for (let i = 0; i < roots.length; ++i)
                        root.tools.openTree(roots[i])
                }
            }
            Button {
                text: "Model Structure Tree"
                onClicked: {
                    root.tools.modelStructureTree.setModel(root.tools.currentModel)
                    structureWindow.show()
                }
            }
        }

        // 操作
        ColumnLayout {
            spacing: 6
            RowLayout {
                Button { text: "-"; onClicked: root.tools.decreaseProcessSchedulingPriority() }
                Button { text: "+"; onClicked: root.tools.increaseProcessSchedulingPriority() }
                Button { text: "⟳"; onClicked: root.tools.reloadProcessSchedulingPriority() }
                Label { text: "ProcessSchedulingPriority: " + (root.tools ? root.tools.processSchedulingPriority : "") }
            }
            Button { text: qsTr("コラボ強制切断"); onClicked: root.tools.forceDisconnect() }
            RateRow {
                label: qsTr("描画fps")
                value: root.tools ? root.tools.animationFps : 0
                onWritten: (fps) => root.tools.animationFps = fps
            }
            RateRow {
                label: qsTr("物理演算fps")
                value: root.tools ? root.tools.physicsFps : 0
                onWritten: (fps) => root.tools.physicsFps = fps
            }
            MaskRow {
                label: "mask width"
                value: root.tools ? root.tools.maskWidth : 0
                onWritten: (size) => root.tools.maskWidth = size
            }
            MaskRow {
                label: "mask height"
                value: root.tools ? root.tools.maskHeight : 0
                onWritten: (size) => root.tools.maskHeight = size
            }
            Item { Layout.fillHeight: true }
        }

        // その他
        ColumnLayout {
            spacing: 6
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Button { text: qsTr("ファイルを開く"); onClicked: root.tools.open() }
                Button { text: qsTr("コラボ強制切断"); onClicked: root.tools.forceDisconnect() }
                Button { text: qsTr("テキストエディタ"); onClicked: root.tools.openTextEditor() }
                Button { text: qsTr("クラッシュさせる"); onClicked: root.tools.abort() }
            }
            ListView {
                objectName: "logList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: root.tools ? root.tools.logModel : null
                delegate: Label {
                    required property string display
                    width: ListView.view.width
                    text: display
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
            }
        }
    }

    function folderUrl(path) {
        return "file://" + path
    }

    component RateRow: RowLayout {
        id: rateRow
        property string label
        property int value
        signal written(int fps)
        Label { text: rateRow.label; Layout.preferredWidth: 100 }
        TextField {
            text: String(rateRow.value)
            validator: IntValidator {}
            onEditingFinished: rateRow.written(Math.max(1, Math.min(1000, parseInt(text) || 1)))
        }
        Slider {
            from: 1
            to: 120
            stepSize: 1
            value: rateRow.value
            onMoved: rateRow.written(value)
        }
    }

    component MaskRow: RowLayout {
        id: maskRow
        property string label
        property int value
        signal written(int size)
        Label { text: maskRow.label; Layout.preferredWidth: 100 }
        TextField {
            text: String(maskRow.value)
            validator: IntValidator {}
            onEditingFinished: maskRow.written(parseInt(text) || 0)
        }
        Slider {
            from: 6
            to: 14
            stepSize: 1
            value: maskRow.value > 0 ? Math.round(Math.log(maskRow.value) / Math.LN2) : 6
            onMoved: maskRow.written(Math.pow(2, value))
        }
    }

    Window {
        id: qmlInfo
        title: qsTr("QML 情報Viewer")
        width: 400
        height: 400
        ScrollView {
            anchors.fill: parent
            Column {
                padding: 8
                Label { text: qsTr("これは開発中の画面です。製品版には含まれません") }
                Label { text: "Application: " + Qt.application.name }
                Label { text: "Version: " + Qt.application.version }
                Label { text: "Organization: " + Qt.application.organization }
                Label { text: "OS: " + Qt.platform.os }
                Label { text: "Graphics API: " + GraphicsInfo.api }
                Label { text: "Font: " + Qt.application.font.family }
                Label { text: "UI Language: " + Qt.uiLanguage }
                Repeater {
                    model: qmlInfo.visible ? Qt.fontFamilies() : []
                    Label { text: modelData }
                }
            }
        }
    }

    Window {
        id: photonInfo
        title: "Collaboration Network Info"
        width: 400
        height: 400
        readonly property var client: root.tools ? root.tools.photonLib : null
        Column {
            padding: 8
            Label { text: qsTr("これは開発中の画面です。製品版には含まれません") }
            Repeater {
                model: [["version", "version"], ["appVersion", "appVersion"], ["state", "stateText"],
                        ["region", "region"], ["cluster", "cluster"], ["roomName", "roomName"],
                        ["otherUserCount", "otherUserCount"], ["localPlayerNo", "localPlayerNo"],
                        ["localUserName", "localUserName"]]
                Label {
                    text: modelData[0] + ": " + (photonInfo.client ? photonInfo.client[modelData[1]] : "-")
                }
            }
        }
    }

    Window {
        id: mobileInfo
        title: "Mobile Network Info"
        width: 400
        height: 400
        readonly property var manager: root.tools ? root.tools.mobileNetworkManager : null
        Column {
            padding: 8
            Label { text: qsTr("これは開発中の画面です。製品版には含まれません") }
            Repeater {
                model: [["message", "message"], ["error message", "errorMessage"], ["state", "state"],
                        ["user ids", "userIds"]]
                Label {
                    readonly property var value: mobileInfo.manager ? mobileInfo.manager[modelData[1]] : undefined
                    text: modelData[0] + ": " + (value === undefined ? "-" : value)
                }
            }
        }
    }

    Window {
        id: structureWindow
        title: "Model Structure Tree"
        width: 400
        height: 480
        TreeView {
            anchors.fill: parent
            model: root.tools ? root.tools.modelStructureTree : null
            delegate: TreeViewDelegate {}
        }
    }
}
