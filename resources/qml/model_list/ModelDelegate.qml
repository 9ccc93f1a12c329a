import QtQuick

// A card of the model grid: a click selects its row, a double click on a local model selects it
// and asks for it to be used.
ModelDelegateForm {
    id: root

    required property int index
    // The row object of the list, through which the card's values are read.
    required property var model
    required property url iconSrc
    required property url modelSrc
    required property string name
    required property bool local
    property int selectedIndex: -1

    signal selected(url modelSrc, int index, bool isLocal)
    signal doubleClicked()

    highlighted: selectedIndex === index
    thumbnail: iconSrc
    title: name
    official: !local

    function click() {
        root.selected(root.modelSrc, root.index, root.local)
    }

    mouseArea.onClicked: click()
    mouseArea.onDoubleClicked: {
        // Only a model on this computer can be opened.
        if (!root.local)
            return
        root.selected(root.modelSrc, root.index, true)
        root.doubleClicked()
    }
}
