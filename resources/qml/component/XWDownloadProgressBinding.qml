import QtQuick

// The progress of one download for a display: marked at the click, fed by the downloader's
// reports for its index only, and reset when the download ends.
Item {
    id: root

    property QtObject downloader: null
    property int itemIndex: -1
    property real progress: 0.0
    property bool active: false

    signal finished(bool success)

    function markPending() {
        active = true
        progress = 0
    }

    Connections {
        target: root.downloader
        ignoreUnknownSignals: true
        function onDownloadProgress(index, received, total) {
            if (!root.active || index !== root.itemIndex || total <= 0)
                return
            root.progress = received / total
        }
        function onDownloadFinished(index, success) {
            if (!root.active || index !== root.itemIndex)
                return
            root.active = false
            // The next download must not begin at full.
            root.progress = 0
            root.finished(success)
        }
    }
}
