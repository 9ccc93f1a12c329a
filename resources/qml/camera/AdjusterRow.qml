import QtQuick
import QtQuick.Controls.Basic
import "../component"

// One adjuster: | index | name | set, min | live value in the range | max, set | reset |.
Item {
    id: root

    property var adjuster: null

    function numberOr(text, fallback) {
        const v = parseFloat(String(text).replace(",", "."))
        return text === "" || isNaN(v) ? fallback : v
    }

    height: 40

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }
    Row {
        anchors.fill: parent
        spacing: 8

        XWText {
            width: 40
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: root.adjuster ? root.adjuster.index : ""
        }
        XWText {
            id: name
            width: 160
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            readonly property string id: root.adjuster ? root.adjuster.id : ""
            text: XWDictionary.parameterName[id] !== undefined ? XWDictionary.parameterName[id] : id
            textFormat: Text.PlainText
            MouseArea {
                id: nameArea
                anchors.fill: parent
                hoverEnabled: true
            }
            XWToolTip {
                visible: nameArea.containsMouse && name.truncated
                text: name.text
                textFormat: Text.PlainText
            }
        }
        XWButton {
            width: 76
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            visible: root.adjuster ? root.adjuster.minSettable : false
            text: qsTr("セット")
            onClicked: root.adjuster.min = root.adjuster.value
        }
        XWTextField {
            width: 56
            height: 28
            anchors.verticalCenter: parent.verticalCenter
            visible: root.adjuster ? root.adjuster.minSettable : false
            externalText: root.adjuster ? root.adjuster.min.toFixed(1) : ""
            placeholderText: root.adjuster ? root.adjuster.defaultMin.toFixed(1) : ""
            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["float"] }
            onTextEdited: if (root.adjuster) root.adjuster.min = root.numberOr(text, root.adjuster.defaultMin)
        }
        XWOutputSlider {
            width: Math.max(40, root.width - 40 - 160 - 2 * (76 + 56) - 24 - 9 * 8)
            height: parent.height
            base: root.adjuster ? root.adjuster.base : 0
            min: root.adjuster ? root.adjuster.min : -1
            max: root.adjuster ? root.adjuster.max : 1
            _value: root.adjuster ? root.adjuster.value : 0
            enabled: false
        }
        XWTextField {
            width: 56
            height: 28
            anchors.verticalCenter: parent.verticalCenter
            visible: root.adjuster ? root.adjuster.maxSettable : false
            externalText: root.adjuster ? root.adjuster.max.toFixed(1) : ""
            placeholderText: root.adjuster ? root.adjuster.defaultMax.toFixed(1) : ""
            validator: RegularExpressionValidator { regularExpression: XWDictionary.regex["float"] }
            onTextEdited: if (root.adjuster) root.adjuster.max = root.numberOr(text, root.adjuster.defaultMax)
        }
        XWButton {
            width: 76
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            visible: root.adjuster ? root.adjuster.maxSettable : false
            text: qsTr("セット")
            onClicked: root.adjuster.max = root.adjuster.value
        }
        XWIconButton {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            imageSource: "qrc:/qml/images/camera/rotate_left.svg"
            imageWidth: 16
            imageHeight: 16
            onClicked: {
                console.log("reset adjuster.")
                if (root.adjuster)
                    root.adjuster.reset()
            }
        }
    }
}
