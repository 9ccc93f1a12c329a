import QtQuick
import "../component"

// One card of the expressions-and-motions list over its row: a motion or an expression of the
// list models (each write goes to the list's setData for that role), or a clear or stop command
// whose row is the command's shortcut item. The card keeps nothing of its own but its folding.
MotionPanelForm {
    id: root

    enum Type { Common, Motion, Expression }

    property var cpp: null
    property int type: MotionPanel.Common
    property int millisec: 0
    property int loops: -1

    signal selected()
    signal editRequested()
    signal removeRequested()

    splitKeys: XWFunctions.splitKeys(key)
    isMotion: type === MotionPanel.Motion
    isExpression: type === MotionPanel.Expression
    relativeFile: cpp && !isCommand ? cpp.relativeFile || "" : ""
    key: cpp ? cpp.key || "" : ""
    duplicate: !!(cpp && cpp.duplicate)
    backgroundEnabled: !!(cpp && cpp.backgroundEnabled)
    eventName: cpp && isMotion ? cpp.eventName || "" : ""
    toggle: !!(cpp && !isCommand && cpp.toggle)
    overridingPhysics: !!(cpp && isMotion && cpp.overridingPhysics)
    exclusiveGroup: !!(cpp && isExpression && cpp.isExclusiveGroup)

    headerIcon.source: isMotion ? (running ? "qrc:/qml/images/motion/motion_play.svg" : "qrc:/qml/images/motion/motion_stop.svg")
                     : isExpression ? (running ? "qrc:/qml/images/motion/expression_on.svg" : "qrc:/qml/images/motion/expression_off.svg")
                     : "qrc:/qml/images/motion/motion_playback.svg"

    nameArea.onClicked: root.selected()
    foldButton.onClicked: {
        root.forceActiveFocus()
        root.folded = !root.folded
    }
    onFoldedChanged: root.forceActiveFocus()

    // The sweep crosses the header once in the motion's length, again with every further pass.
    NumberAnimation {
        id: sweepAnimation
        target: root.sweep
        property: "x"
        from: -root.sweep.width
        to: root.width - root.sweep.width
        duration: Math.max(0, root.millisec)
    }
    function restartSweep() {
        if (isMotion && running)
            sweepAnimation.restart()
        else
            sweepAnimation.stop()
    }
    onLoopsChanged: restartSweep()
    onRunningChanged: restartSweep()

    function write(role, value) {
        if (root.cpp)
            root.cpp[role] = value
    }

    normalModeButton.onClicked: write("eventName", "Normal")
    loopModeButton.onClicked: write("eventName", "Loop")
    idleModeButton.onClicked: write("eventName", "Idle")
    displayNameField.onTextEdited: if (!isCommand) write("displayName", displayNameField.text)
    keySelector.onSelected: (keys) => write("key", keys)
    clearKeyButton.onClicked: write("key", "")
    backgroundButton.onClicked: write("backgroundEnabled", !root.backgroundEnabled)
    holdBox.onClicked: write("toggle", !root.toggle)
    exclusiveBox.onClicked: write("isExclusiveGroup", !root.exclusiveGroup)
    physicsBox.onClicked: write("overridingPhysics", !root.overridingPhysics)
    editButton.onClicked: root.editRequested()
    removeButton.onClicked: root.removeRequested()

    // A fade field shows the row's value; while edited it keeps the value from before the edit
    // as its placeholder, which an empty field writes back.
    fadeInField.externalText: String(cpp && !isCommand ? cpp.fadeIn : 0)
    fadeOutField.externalText: String(cpp && !isCommand ? cpp.fadeOut : 0)
    fadeInField.onTextEdited: write("fadeIn", XWFunctions.fadeFieldValue(fadeInField.text, fadeInField.placeholderText))
    fadeOutField.onTextEdited: write("fadeOut", XWFunctions.fadeFieldValue(fadeOutField.text, fadeOutField.placeholderText))
}
