import QtQuick
import QtQuick.Controls.Basic
import XWContext as App
import "../component"
import "../mobile"
import "../mocopi"

// The tracking-device menu of a main window: which devices the scene's models use, with a
// submenu per kind of device, and the commands that open the camera and device windows.
Item {
    id: root

    property var mainCtx: null
    property var mainWindow: null
    readonly property var cameraCtx: mainCtx ? mainCtx.cameraContext : null
    property var cameraWindow: null
    property var mobileSettingsWindow: null
    property var mocopiWindow: null
    property var inputSettingsWindow: null

    readonly property var mocopiNames: App.VizaGui.mocopi ? (App.VizaGui.mocopi.deviceList || []) : []
    readonly property string mocopiDevice: mainCtx && mainCtx.mocopiSceneContext
                                           ? (mainCtx.mocopiSceneContext.device || "") : ""
    readonly property var lipSync: mainCtx && mainCtx.parameterSettingsContext
                                   ? mainCtx.parameterSettingsContext.lipSync : null
    readonly property var plugins: App.VizaGui.apiPluginContext
    readonly property var pluginNames: plugins ? (plugins.trackingDeviceNames || []) : []
    readonly property var pluginTokens: plugins ? (plugins.trackingDeviceTokens || []) : []
    readonly property bool faceActive: cameraCtx ? (cameraCtx.usingWebCamera
                                                    || (cameraCtx.usingMobileNetwork && !cameraCtx.mobileWaiting)
                                                    || cameraCtx.usingCollaborationNetwork) : false
    readonly property bool resetEnabled: cameraCtx ? (cameraCtx.usingWebCamera
                                                      || (cameraCtx.usingMobileNetwork && !cameraCtx.mobileWaiting))
                                                   : false

    signal close()
    signal lipSyncSettingsRequested()

    implicitWidth: 260
    implicitHeight: column.implicitHeight + 32

    // True while one submenu gives way to another, which leaves the menu open.
    property bool switchingSubmenu: false
    function hideSubmenus() {
        switchingSubmenu = true
        for (const menu of [faceMenu, voiceMenu, handMenu, bodyMenu, lipSyncMenu, pluginMenu])
            menu.close()
        switchingSubmenu = false
    }
    function openSubmenu(menu, item) {
        if (menu.visible)
            return
        hideSubmenus()
        const p = item.mapToItem(root, 0, 0)
        menu.x = root.width + 8
        menu.y = p.y
        menu.open()
    }

    function openWindow(current, component, properties) {
        let window = current
        if (!window) {
            if (component.status !== Component.Ready) {
                console.log("Error creating object", component.errorString())
                return null
            }
            window = component.createObject(root.mainWindow, properties)
            if (!window) {
                console.log("Error creating object", component.errorString())
                return null
            }
        }
        if (!window.visible)
            XWFunctions.putInCenter(window)
        window.show()
        window.raise()
        window.requestActivate()
        return window
    }
    function openCameraWindow() {
        cameraWindow = openWindow(cameraWindow, cameraWindowComponent, {
            cameraCtx: root.cameraCtx,
            title: root.mainCtx ? qsTr("カメラ 【%1】").arg(root.mainCtx.modelName || "") : qsTr("カメラ")
        })
    }

    function openMobileSettingsWindow() {
        mobileSettingsWindow = openWindow(mobileSettingsWindow, mobileSettingsWindowComponent, {})
    }
    function openMocopiWindow() {
        mocopiWindow = openWindow(mocopiWindow, mocopiWindowComponent, { mainCtx: root.mainCtx })
    }

    Component {
        id: mobileSettingsWindowComponent
        MobileSettingsWindow {}
    }
    Component {
        id: mocopiWindowComponent
        MocopiWindow {}
    }
    Component {
        id: cameraWindowComponent
        CameraWindow {
            onCalibrated: if (root.mainCtx) root.mainCtx.userMessage = qsTr("表情リセットしました")
        }
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32

        XWText {
            text: qsTr("使用するデバイス")
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
            height: 24
            verticalAlignment: Text.AlignVCenter
        }

        component DeviceItem: CameraSettingsMenuItem {
            id: deviceItem
            property string label
            property url icon
            property bool active: false
            property var submenu
            arrowVisible: true
            arrowColor: active ? XWStyle.activeDeviceColor : XWStyle.mainTextColor
            onEntered: hoverTimer.restart()
            onExited: hoverTimer.stop()
            onClicked: root.openSubmenu(submenu, deviceItem)
            Timer {
                id: hoverTimer
                interval: 100
                onTriggered: root.openSubmenu(deviceItem.submenu, deviceItem)
            }
            Item {
                width: 24
                height: 24
                XWSVGImage {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    source: deviceItem.icon
                    color: deviceItem.active ? XWStyle.activeDeviceColor : XWStyle.disableIconColor
                }
                DisableSlash {
                    anchors.centerIn: parent
                    visible: !deviceItem.active
                }
            }
            XWText {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: deviceItem.label
                textFormat: Text.PlainText
                color: deviceItem.active ? XWStyle.activeDeviceColor : XWStyle.mainTextColor
            }
        }

        DeviceItem {
            id: faceItem
            objectName: "faceTrackingItem"
            label: qsTr("フェイストラッキング")
            icon: "qrc:/qml/images/camera/face.svg"
            active: root.faceActive
            submenu: faceMenu
        }
        DeviceItem {
            id: voiceItem
            label: qsTr("音声トラッキング")
            icon: "qrc:/qml/images/camera/mic.svg"
            active: root.cameraCtx ? root.cameraCtx.usingAudioTracking : false
            submenu: voiceMenu
        }
        DeviceItem {
            id: handItem
            objectName: "handTrackingItem"
            label: qsTr("ハンドトラッキング")
            icon: "qrc:/qml/images/camera/hand.svg"
            active: root.cameraCtx ? root.cameraCtx.usingHandTracking : false
            submenu: handMenu
        }
        DeviceItem {
            id: bodyItem
            label: "mocopi"
            icon: "qrc:/qml/images/camera/person.svg"
            active: root.mocopiDevice !== "" && root.mocopiNames.indexOf(root.mocopiDevice) >= 0
            submenu: bodyMenu
        }
        DeviceItem {
            id: lipSyncItem
            label: qsTr("リップシンク")
            icon: "qrc:/qml/images/camera/mic.svg"
            active: root.lipSync ? !!root.lipSync.lipSyncEnabled : false
            submenu: lipSyncMenu
        }
        DeviceItem {
            id: pluginItem
            label: qsTr("プラグイン")
            icon: "qrc:/qml/images/camera/puzzle.svg"
            active: root.cameraCtx ? root.cameraCtx.pluginTrackingDeviceToken !== "" : false
            visible: root.pluginNames.length > 0
            submenu: pluginMenu
        }

        CameraSettingsMenuSeparator {}
        CommandItem {
            objectName: "resetItem"
            text: qsTr("表情リセット")
            enabled: root.resetEnabled
            onClicked: {
                console.log("clicked reset camera")
                if (root.cameraCtx && root.cameraCtx.calibrate() && root.mainCtx)
                    root.mainCtx.userMessage = qsTr("表情リセットしました")
                root.close()
            }
        }
        CameraSettingsMenuSeparator {}
        CommandItem {
            objectName: "cameraWindowItem"
            text: qsTr("カメラ詳細設定")
            onClicked: {
                console.log("clicked open camera window")
                root.openCameraWindow()
                root.close()
            }
        }
        CommandItem {
            objectName: "mobileSettingsItem"
            text: qsTr("モバイル接続")
            onClicked: {
                console.log("clicked mobile settings")
                root.openMobileSettingsWindow()
                root.close()
            }
        }
        CommandItem {
            objectName: "mocopiItem"
            text: qsTr("mocopi 設定")
            onClicked: {
                console.log("clicked open mocopi window")
                root.openMocopiWindow()
                root.close()
            }
        }
        CommandItem {
            text: qsTr("リップシンク設定")
            onClicked: {
                root.lipSyncSettingsRequested()
                root.close()
            }
        }
        CameraSettingsMenuSeparator {
            visible: Qt.platform.os !== "osx"
        }
        CameraSettingsMenuItem {
            id: vcamItem
            readonly property var vcam: root.mainCtx ? root.mainCtx.vcam : null
            readonly property bool vcamActive: vcam ? !!vcam.active : false
            visible: Qt.platform.os !== "osx"
            enabled: vcam ? !!vcam.available : false
            onEntered: root.hideSubmenus()
            onClicked: {
                console.log("clicked vcam. active:", vcamActive)
                if (!vcam)
                    return
                if (!vcam.installed)
                    vcamMissingDialog.show()
                else
                    vcam.active = !vcam.active
            }
            XWSVGImage {
                width: 24
                height: 24
                source: vcamItem.vcamActive ? "qrc:/qml/images/camera/vcam_on.svg" : "qrc:/qml/images/camera/vcam_off.svg"
                color: vcamItem.vcamActive ? XWStyle.activeVcamColor : XWStyle.mainTextColor
            }
            XWText {
                text: vcamItem.vcamActive ? qsTr("仮想カメラON") : qsTr("仮想カメラOFF")
                color: vcamItem.vcamActive ? XWStyle.activeVcamColor : XWStyle.mainTextColor
            }
        }
    }

    component CommandItem: CameraSettingsMenuItem {
        id: command
        property string text
        onEntered: root.hideSubmenus()
        XWText {
            text: command.text
            color: command.enabled ? XWStyle.mainTextColor : XWStyle.disabledTextColor
        }
    }

    component Submenu: XWPopup {
        id: submenu
        default property alias list: holder.data
        width: 294
        height: 212
        modal: false
        radius: 8
        // A press on the menu beside it leaves it to the menu's rows; one outside both closes all.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: if (!root.switchingSubmenu) root.close()
        Item {
            id: holder
            anchors.fill: parent
        }
    }

    Submenu {
        id: faceMenu
        objectName: "faceMenu"
        DeviceList {
            objectName: "faceDeviceList"
            anchors.fill: parent
            webcamNames: root.cameraCtx ? root.cameraCtx.webCameraNames : []
            mobileNames: root.cameraCtx ? root.cameraCtx.mobileNames : []
            collabNames: root.cameraCtx ? root.cameraCtx.collaborationNames : []
            selectedType: !root.cameraCtx ? "off" : root.cameraCtx.usingWebCamera ? "webcam"
                          : root.cameraCtx.usingMobileNetwork ? "mobile"
                          : root.cameraCtx.usingCollaborationNetwork ? "collab" : "off"
            selectedIndex: selectedType === "webcam" ? root.cameraCtx.webCameraIndex
                           : selectedType === "mobile" ? root.cameraCtx.mobileIndex
                           : selectedType === "collab" ? root.cameraCtx.collaborationIndex : 0
            onSelected: (type, index) => {
                if (!root.cameraCtx)
                    return
                if (type === "off") root.cameraCtx.clear()
                else if (type === "webcam") root.cameraCtx.webCameraIndex = index
                else if (type === "mobile") root.cameraCtx.mobileIndex = index
                else if (type === "collab") root.cameraCtx.collaborationIndex = index
                faceMenu.close()
            }
        }
    }
    Submenu {
        id: handMenu
        objectName: "handMenu"
        DeviceList {
            objectName: "handDeviceList"
            anchors.fill: parent
            webcamNames: root.cameraCtx ? root.cameraCtx.handCameraNames : []
            selectedType: root.cameraCtx && root.cameraCtx.usingHandTracking ? "webcam" : "off"
            selectedIndex: root.cameraCtx ? root.cameraCtx.handTrackingIndex : 0
            onSelected: (type, index) => {
                if (root.cameraCtx)
                    root.cameraCtx.handTrackingIndex = type === "off" ? -1 : index
                handMenu.close()
            }
        }
    }
    Submenu {
        id: bodyMenu
        DeviceList {
            anchors.fill: parent
            mobileNames: root.mocopiNames
            selectedIndex: root.mocopiNames.indexOf(root.mocopiDevice)
            selectedType: selectedIndex >= 0 ? "mobile" : "off"
            onSelected: (type, index) => {
                if (root.mainCtx && root.mainCtx.mocopiSceneContext)
                    root.mainCtx.mocopiSceneContext.device = type === "off" ? "" : root.mocopiNames[index]
                bodyMenu.close()
            }
        }
    }
    Submenu {
        id: voiceMenu
        DeviceList {
            anchors.fill: parent
            isMic: true
            micNames: root.cameraCtx ? root.cameraCtx.audioTrackingNames : []
            selectedType: root.cameraCtx && root.cameraCtx.usingAudioTracking ? "mic" : "off"
            selectedIndex: root.cameraCtx ? root.cameraCtx.audioTrackingIndex : 0
            onSelected: (type, index) => {
                if (root.cameraCtx) {
                    if (type === "off") root.cameraCtx.clear()
                    else root.cameraCtx.audioTrackingIndex = index
                }
                voiceMenu.close()
            }
        }
    }
    Submenu {
        id: lipSyncMenu
        DeviceList {
            anchors.fill: parent
            isMic: true
            micNames: root.lipSync ? (root.lipSync.inputDevices || []) : []
            selectedType: root.lipSync && root.lipSync.lipSyncEnabled ? "mic" : "off"
            selectedIndex: root.lipSync ? (root.lipSync.inputDeviceIndex || 0) : 0
            onSelected: (type, index) => {
                if (root.lipSync) {
                    if (type === "off") {
                        root.lipSync.lipSyncEnabled = false
                    } else {
                        root.lipSync.lipSyncEnabled = true
                        root.lipSync.inputDeviceIndex = index
                    }
                }
                lipSyncMenu.close()
            }
        }
    }
    Submenu {
        id: pluginMenu
        DeviceList {
            anchors.fill: parent
            pluginTrackingNames: root.pluginNames
            selectedIndex: root.cameraCtx ? root.pluginTokens.indexOf(root.cameraCtx.pluginTrackingDeviceToken) : -1
            selectedType: selectedIndex >= 0 ? "plugin" : "off"
            onSelected: (type, index) => {
                console.log("plugin tracking selected:", type, index)
                if (root.cameraCtx) {
                    if (type === "off")
                        root.cameraCtx.pluginTrackingDeviceToken = ""
                    else if (type === "plugin" && index >= 0 && index < root.pluginTokens.length)
                        root.cameraCtx.pluginTrackingDeviceToken = root.pluginTokens[index]
                }
                pluginMenu.close()
            }
        }
    }

    // Here the virtual camera is a v4l2loopback device of its name, which the system makes: the
    // message says how, the command given as it is typed.
    XWDialog {
        id: vcamMissingDialog
        title: qsTr("仮想カメラが見つかりませんでした")
        mainText: qsTr("仮想カメラが見つかりませんでした。\nv4l2loopback の仮想カメラデバイスがありません。次のコマンドで作成できます（Debian のパッケージ v4l2loopback-dkms）:\n%1")
            .arg("sudo modprobe v4l2loopback exclusive_caps=1 card_label=\"orvena VIZA Virtual Camera\"")
        mainTextFormat: Text.PlainText
        width: 640
        height: totalHeight
        acceptText: "OK"
        rejectVisible: false
        cancelVisible: false
        visible: false
    }
}
