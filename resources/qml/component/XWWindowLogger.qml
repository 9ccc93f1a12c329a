import QtQuick

// Writes to the log when its window gains or loses the activation, named by its QML type.
Item {
    id: root

    property Window target: null

    function prefix() {
        const name = root.target ? String(root.target).split("_")[0] : "Window"
        return "[" + (name !== "" ? name : "Window") + "] "
    }

    Connections {
        target: root.target
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (root.target.active) {
                // Activated without a focused item: another of the program's windows was
                // clicked, and that one logs its own activation.
                if (root.target.activeFocusItem)
                    console.info(root.prefix() + "Active State Changed: true")
            } else {
                console.info(root.prefix() + "Active State Changed: false")
            }
        }
    }
}
