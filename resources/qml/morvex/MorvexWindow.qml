import QtQuick
import QtQuick.Controls.Basic
import XWContext as App
import "../component"
import "../help"

// The editor link's settings: the switch and port of the connection, the model whose values go
// to the editor (kept by the lock), what is sent and with what delay, and how exports load. It
// shows no connection state; everything it does is the context's.
Window {
    id: root

    property var ctx: App.VizaGui.morvexContext
    property var helpWindow: null
    readonly property alias portField: portField
    readonly property alias delayField: delayField
    readonly property alias delaySlider: delaySlider
    readonly property alias lockButton: lockButton
    readonly property alias activeSwitch: activeSwitch

    // Room for the longest English switch text; the window may still be narrowed to the minimum.
    width: 600
    height: 440
    minimumWidth: 480
    minimumHeight: 400
    title: qsTr("Morvex 連携")
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags

    // An empty or unreadable port is the default one; above the largest port, the largest.
    function applyPortText(text) {
        if (!ctx)
            return
        const value = parseInt(text, 10)
        if (text === "" || isNaN(value)) {
            ctx.port = 22033
        } else if (value > 65535) {
            ctx.port = 65535
            portField.text = "65535"
        } else {
            ctx.port = value
        }
    }
    function applyDelayText(text) {
        if (!ctx)
            return
        const value = parseInt(text, 10)
        if (text === "" || isNaN(value)) {
            ctx.delayMs = 1000
        } else if (value > ctx.maximumDelayMs) {
            ctx.delayMs = ctx.maximumDelayMs
            delayField.text = String(ctx.maximumDelayMs)
        } else {
            ctx.delayMs = value
        }
    }
    function showHelp() {
        if (!helpWindow) {
            const component = Qt.createComponent("qrc:/qml/help/HelpWindow.qml")
            if (component.status !== Component.Ready) {
                console.log("Error creating object", component.errorString())
                return
            }
            helpWindow = component.createObject(null, { type: "morvex", headerText: qsTr("Morvex 連携") })
            if (!helpWindow)
                return
        }
        if (!helpWindow.visible)
            XWFunctions.putInCenter(helpWindow)
        helpWindow.show()
        helpWindow.raise()
    }

    // A click on an empty place takes the keyboard away from the fields.
    MouseArea {
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    Rectangle {
        id: header
        width: parent.width
        height: 40
        color: XWStyle.headerColor

        Row {
            anchors.centerIn: parent
            spacing: 12
            XWSwitch {
                id: activeSwitch
                objectName: "activeSwitch"
                anchors.verticalCenter: parent.verticalCenter
                text: ""
                checked: !!root.ctx && root.ctx.active
                onToggled: if (root.ctx) root.ctx.active = checked
            }
            XWText {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("ポート")
                color: XWStyle.mainTextColor
                font.pixelSize: XWStyle.fontMedium
            }
            XWTextField {
                id: portField
                objectName: "portField"
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 30
                enabled: !!root.ctx && !root.ctx.active
                externalText: root.ctx ? String(root.ctx.port) : ""
                placeholderText: "22033"
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint5"] }
                onTextChanged: root.applyPortText(text)
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            XWIconButton {
                objectName: "helpButton"
                width: 30
                height: 30
                imageSource: "qrc:/qml/images/icon/help.svg"
                imageWidth: 14
                imageHeight: 14
                imageColor: XWStyle.helpButtonColor
                onClicked: root.showHelp()
            }
            XWIconButton {
                objectName: "menuButton"
                width: 30
                height: 30
                imageSource: "qrc:/qml/images/more_menu.svg"
                imageWidth: 16
                imageHeight: 16
                onClicked: menu.popup()
            }
        }
        XWMenu {
            id: menu
            objectName: "morvexMenu"
            x: parent.width - width - 16
            y: parent.height
            XWMenuItem {
                objectName: "forceOverwritingItem"
                checkable: true
                checked: !!root.ctx && root.ctx.forceOverwriting
                text: qsTr("警告なしでモデルを上書き・新規追加")
                onClicked: {
                    if (root.ctx)
                        root.ctx.forceOverwriting = !root.ctx.forceOverwriting
                    menu.close()
                }
            }
        }
    }

    Column {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        spacing: 12

        Row {
            height: 48
            spacing: 12
            XWIconButton {
                id: lockButton
                objectName: "lockButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                readonly property bool locked: !!root.ctx && root.ctx.modelLocked
                imageSource: locked ? "qrc:/qml/images/lock-solid.svg" : "qrc:/qml/images/unlock-solid.svg"
                imageWidth: 16
                imageHeight: 16
                opacity: locked ? 1 : 0.5
                onClicked: if (root.ctx) root.ctx.modelLocked = !root.ctx.modelLocked
            }
            XWImage {
                objectName: "modelIcon"
                width: 48
                height: 48
                radius: 8
                fillMode: Image.PreserveAspectCrop
                mipmap: true
                source: root.ctx && String(root.ctx.modelIcon) !== "" ? root.ctx.modelIcon : "qrc:/qml/images/noimage.png"
            }
            // The name of the model the editor has open, as the editor sends it.
            XWLineText {
                objectName: "modelName"
                anchors.verticalCenter: parent.verticalCenter
                width: 320
                raw: root.ctx ? root.ctx.modelName : ""
            }
        }

        XWSwitch {
            objectName: "sendingParametersSwitch"
            text: qsTr("パラメータ送信")
            checked: !!root.ctx && root.ctx.sendingParameters
            onToggled: if (root.ctx) root.ctx.sendingParameters = checked
        }
        XWSwitch {
            objectName: "includesPhysicsSwitch"
            text: qsTr("物理演算パラメータの送信")
            enabled: !!root.ctx && root.ctx.sendingParameters
            checked: !!root.ctx && root.ctx.includesPhysics
            onToggled: if (root.ctx) root.ctx.includesPhysics = checked
        }
        XWSwitch {
            objectName: "physicsWindowOnlySwitch"
            text: qsTr("物理演算設定時のみ送信")
            checked: !!root.ctx && root.ctx.physicsWindowOnly
            onToggled: if (root.ctx) root.ctx.physicsWindowOnly = checked
        }
        XWSwitch {
            objectName: "insertDelaySwitch"
            text: qsTr("Morvex Editor 送信時に遅延をかける")
            checked: !!root.ctx && root.ctx.insertDelay
            onToggled: if (root.ctx) root.ctx.insertDelay = checked
        }
        Row {
            spacing: 12
            leftPadding: 16
            XWInputSlider {
                id: delaySlider
                objectName: "delaySlider"
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                from: 0
                to: root.ctx ? root.ctx.maximumDelayMs : 5000
                stepSize: 1
                value: root.ctx ? root.ctx.delayMs : 0
                onMoved: if (root.ctx && root.ctx.delayMs !== Math.round(value)) root.ctx.delayMs = Math.round(value)
            }
            XWTextField {
                id: delayField
                objectName: "delayField"
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 30
                externalText: root.ctx ? String(root.ctx.delayMs) : ""
                placeholderText: "1000"
                validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["uint4"] }
                onTextChanged: root.applyDelayText(text)
            }
            XWText {
                anchors.verticalCenter: parent.verticalCenter
                text: "ms"
                color: XWStyle.mainTextColor
                font.pixelSize: XWStyle.fontMedium
            }
        }
        XWSwitch {
            objectName: "notifyExportedSwitch"
            text: qsTr("Morvex Editor 書き出し時にモデルを自動読み込み")
            checked: !!root.ctx && root.ctx.notifyExported
            onToggled: if (root.ctx) root.ctx.notifyExported = checked
        }
    }

    XWWindowLogger { target: root }
}
