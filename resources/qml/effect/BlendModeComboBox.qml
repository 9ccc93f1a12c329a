import QtQuick
import "../component"

// The blend-mode selector: a label over a box of the nine modes. modeList[currentIndex] is the
// stored blend mode and fragList[currentIndex] its shader; an id that is none of the nine
// selects nothing (index -1).
Item {
    id: root

    property string name: qsTr("合成方法")
    readonly property var modeList: ["Mix", "Multiply", "BurninColor", "BurninLinear", "Screen", "Add", "Overlay",
        "SoftLight", "Colorize"]
    readonly property var fragList: modeList.map(id => "qrc:Main/src/shader/" + id.toLowerCase() + ".frag.qsb")
    readonly property var textList: [qsTr("通常"), qsTr("乗算"), qsTr("焼きこみカラー"), qsTr("焼きこみリニア"),
        qsTr("スクリーン"), qsTr("加算"), qsTr("オーバーレイ"), qsTr("ソフトライト"), qsTr("カラー")]
    // The stored id; choosing in the box sets it, and setting it selects its entry.
    property string mode: "Mix"
    readonly property alias currentIndex: box.currentIndex
    property alias comboBoxWidth: box.width
    readonly property string fragmentShader: currentIndex >= 0 && currentIndex < fragList.length ? fragList[currentIndex] : ""
    // The pack of an effect that draws its picture and blends it in one pass (`name`_<mode>),
    // for the chosen mode; "" while none is chosen.
    function blendedShader(name) {
        return currentIndex >= 0 && currentIndex < modeList.length
            ? "qrc:Main/src/shader/" + name + "_" + modeList[currentIndex].toLowerCase() + ".frag.qsb" : ""
    }

    onModeChanged: box.currentIndex = modeList.indexOf(mode)

    width: 300
    height: 50

    XWText {
        id: label
        text: root.name
        font.pixelSize: XWStyle.fontSmall
    }
    XWComboBox {
        id: box
        objectName: "blendModeBox"
        anchors.top: label.bottom
        anchors.topMargin: 4
        width: parent.width
        height: 28
        model: root.modeList
        textModel: root.textList
        currentIndex: root.modeList.indexOf(root.mode)
        onActivated: (index) => root.mode = root.modeList[index]
    }
}
