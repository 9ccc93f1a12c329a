import QtQuick
import QtTest
import XWContext
import "qrc:/qml/component"
import "qrc:/qml/parameter"
import "../support"

// The lip-sync settings over the core's own lip-sync manager, on a sound server of the test's
// own that starts without any microphone: the switch waits for one, then runs it.
Item {
    id: scene
    width: 1000
    height: 2200

    Component {
        id: otherComponent
        OtherSettingsPanel { width: 1000; height: 2200 }
    }

    TestCase {
        id: test
        FrameWait {
            id: frameWait
            testCase: test
        }
        name: "LipSyncDevice"
        when: windowShown

        function typeInto(field, text) {
            mouseClick(field)
            verify(field.activeFocus)
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of text)
                keyClick(c)
            field.focus = false
        }

        function test_theSwitchFollowsTheMicrophones() {
            const lipSync = paramCtx.lipSync
            verify(lipSync, "the context hands out the core's manager")
            const panel = createTemporaryObject(otherComponent, scene, { paramCtx: paramCtx })
            panel.lipSyncFirstTimeHelpDisabled = true
            frameWait.next(panel)
            compare(lipSync.inputDevices.length, 0)
            verify(!panel.lipSyncSwitch.enabled)
            verify(panel.noDeviceNote.visible)

            verify(panelsProbe.plugMicrophone())
            tryVerify(() => panel.lipSyncSwitch.enabled, 20000)
            verify(!panel.noDeviceNote.visible)
            compare(panel.deviceComboBox.count, 1)
            panel.deviceComboBox.activated(0)
            compare(lipSync.inputDeviceIndex, 0)

            mouseClick(panel.lipSyncSwitch)
            tryVerify(() => lipSync.lipSyncEnabled, 20000)
            verify(panel.lipSyncSwitch.checked)
            verify(!panel.lipSyncCover.visible)

            // What the microphone hears shows in the threshold slider and the mouth meters.
            panelsProbe.sound()
            tryVerify(() => panel.thresholdSlider.volume > -30, 20000)
            tryVerify(() => findChild(panel, "previewMeter5").value > 0, 20000)

            // The figures reach the manager, the vowel through its whole list.
            typeInto(panel.boostField, "12.5")
            fuzzyCompare(lipSync.scaleDB, 12.5, 1e-4)
            typeInto(panel.thresholdField, "30")
            fuzzyCompare(lipSync.thresholdDB, -30, 1e-4)
            typeInto(panel.offDelayField, "2500")
            compare(lipSync.offDelayMSecs, 2000)
            const row = findChild(panel, "vowelRow3")
            typeInto(row.field, "250")
            fuzzyCompare(lipSync.vowelScales[3], 2.5, 1e-4)
            compare(row.field.text, "250")

            mouseClick(panel.lipSyncSwitch)
            tryVerify(() => !lipSync.lipSyncEnabled)
            verify(panelsProbe.unplugMicrophone())
            tryVerify(() => !panel.lipSyncSwitch.enabled, 20000)
            verify(panel.noDeviceNote.visible)
        }
    }
}
