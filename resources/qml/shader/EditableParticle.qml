import QtQuick
import "../effect"
import "../component"

// The user's own particles, drawn over the picture: one particle system per particle of the
// layer, each with its panel of editors, made and taken down as the layer adds and removes its
// particles. The systems and their panels are made one at a time, never rebuilt by a view, as
// the particle system does not survive its painters being rebuilt under it.
EffectLayer {
    id: root

    shaderId: "EditableParticle"
    name: qsTr("汎用パーティクル")
    targetList: ["background", "overall"]
    // The systems in the order they were made.
    property var systems: []
    uiList: [editorColumn]

    function systemOf(id) {
        for (let i = 0; i < systems.length; ++i) {
            if (systems[i].particleId === id)
                return systems[i]
        }
        return null
    }
    function addSystem(id) {
        if (systemOf(id))
            return
        const particle = bound && typeof cpp.layer === "function" ? cpp.layer(id) : null
        if (!particle)
            return
        const made = systemComponent.createObject(root, {particleId: id, cpp: particle, owner: root,
                                                         panelParent: panelColumn})
        if (!made) {
            console.warn("EditableParticle: the particle system cannot be made:", systemComponent.errorString())
            return
        }
        systems = systems.concat([made])
    }
    function removeSystem(id) {
        const system = systemOf(id)
        if (!system) {
            console.warn("onParticleRemoved: unknown id:", id)
            return
        }
        systems = systems.filter(s => s !== system)
        system.takeDown()
    }
    function removeAllSystems() {
        const list = systems
        systems = []
        for (let i = 0; i < list.length; ++i)
            list[i].takeDown()
    }
    // Every particle the layer holds, in the order of their numbers.
    function buildSystems() {
        removeAllSystems()
        if (!bound || typeof cpp.parameterNames !== "function")
            return
        const ids = cpp.parameterNames().slice().sort((a, b) => Number(a) - Number(b))
        for (let i = 0; i < ids.length; ++i)
            addSystem(ids[i])
    }
    function clear() {
        removeAllSystems()
    }

    Connections {
        target: root
        function onCppChanged() { root.buildSystems() }
    }
    Connections {
        target: root.bound ? root.cpp : null
        ignoreUnknownSignals: true
        function onParticleAdded(id) { root.addSystem(id) }
        function onParticleRemoved(id) { root.removeSystem(id) }
    }
    Component.onDestruction: removeAllSystems()

    Component {
        id: systemComponent
        EditableParticleSystem {}
    }

    Item {
        visible: false
        Column {
            id: editorColumn
            objectName: "editors"
            width: 300
            spacing: 16
            Column {
                id: panelColumn
                objectName: "panels"
                width: parent.width
                spacing: 32
            }
            XWButton {
                objectName: "addParticle"
                width: Math.min(parent.width, 200)
                height: 32
                text: qsTr("パーティクル追加")
                onClicked: {
                    if (root.bound && typeof root.cpp.addParticle === "function")
                        root.cpp.addParticle()
                }
            }
        }
    }
}
