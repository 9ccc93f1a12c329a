import QtQuick
import QtQuick.Controls.Basic
import "../component"
import XWContext as App

// The devices to choose from: OFF, then phones, collaboration users, cameras, microphones and
// plug-in trackers. A click reports the entry's type and its index within its own list.
Item {
    id: root

    property var webcamNames: []
    property var mobileNames: []
    property var collabNames: []
    property var micNames: []
    property var pluginTrackingNames: []
    property bool isMic: false
    property bool offVisible: true
    property color borderColor: XWStyle.themeColor
    property real radius: 4
    property string selectedType: "off"
    property int selectedIndex: 0
    readonly property real contentHeight: column.implicitHeight + 32

    signal selected(string type, int index)

    // Device names come from phones, participants, plug-ins and drivers: one line each, their
    // line breaks removed.
    function oneLine(name) {
        return App.XWShownText.line(String(name).replace(/\r\n|\n/g, ""))
    }

    Flickable {
        id: flickable
        anchors.fill: parent
        anchors.rightMargin: 8
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: XWScrollBar {}

        Column {
            id: column
            x: 16
            y: 16
            width: flickable.width - 32

            DeviceEntry {
                objectName: "offEntry"
                visible: root.offVisible
                type: "off"
                entryIndex: 0
                name: "OFF"
                iconSource: root.isMic ? "qrc:/qml/images/camera/mic.svg" : "qrc:/qml/images/camera/no_camera.svg"
                iconSize: 24
                slashed: root.isMic
            }
            Repeater {
                model: root.mobileNames
                DeviceEntry {
                    required property int index
                    required property var modelData
                    type: "mobile"; entryIndex: index; name: modelData
                    iconSource: "qrc:/qml/images/camera/phone.svg"; iconSize: 24
                }
            }
            Repeater {
                model: root.collabNames
                DeviceEntry {
                    required property int index
                    required property var modelData
                    type: "collab"; entryIndex: index; name: modelData
                    iconSource: "qrc:/qml/images/camera/people.svg"; iconSize: 16
                }
            }
            Repeater {
                model: root.webcamNames
                DeviceEntry {
                    required property int index
                    required property var modelData
                    objectName: "webcamEntry" + index
                    type: "webcam"; entryIndex: index; name: modelData
                    iconSource: "qrc:/qml/images/camera/webcam.svg"; iconSize: 24
                }
            }
            Repeater {
                model: root.micNames
                DeviceEntry {
                    required property int index
                    required property var modelData
                    type: "mic"; entryIndex: index; name: modelData
                    iconSource: "qrc:/qml/images/camera/mic.svg"; iconSize: 18
                }
            }
            Repeater {
                model: root.pluginTrackingNames
                DeviceEntry {
                    required property int index
                    required property var modelData
                    type: "plugin"; entryIndex: index; name: modelData
                    iconSource: "qrc:/qml/images/camera/puzzle.svg"; iconSize: 16
                }
            }
        }
    }

    component DeviceEntry: Item {
        id: entry
        property string type
        property int entryIndex: 0
        property string name
        property url iconSource
        property real iconSize: 24
        property bool slashed: false
        readonly property bool isSelected: root.selectedType === type
                                            && (type === "off" || root.selectedIndex === entryIndex)

        width: column.width
        height: 36

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: area.containsMouse ? XWStyle.hoveredMenuColor : "transparent"
            border.width: entry.isSelected ? 2 : 0
            border.color: root.borderColor
        }
        XWSVGImage {
            id: icon
            x: 8 + (24 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            width: entry.iconSize
            height: entry.iconSize
            source: entry.iconSource
            color: XWStyle.mainTextColor
            DisableSlash {
                anchors.centerIn: parent
                visible: entry.slashed
            }
        }
        XWLineText {
            id: label
            anchors.left: parent.left
            anchors.leftMargin: 40
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            raw: String(entry.name).replace(/\r\n|\n/g, "")
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.selected(entry.type, entry.entryIndex)
        }
        XWToolTip {
            visible: area.containsMouse && label.truncated
            delay: 500
            text: root.oneLine(entry.name)
            textFormat: Text.PlainText
        }
    }
}
