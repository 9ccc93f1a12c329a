import QtQuick

// Files dropped on the window become temporary items. A drag is taken only when every file is a
// picture (jpg, jpeg, png, gif), a model (…model3.json) or has no full stop at all (a folder).
DropArea {
    id: root

    property var mainCtx: null

    function acceptsUrl(url) {
        const text = String(url)
        const dot = text.lastIndexOf(".")
        if (dot < 0)
            return true
        const ext = text.substring(dot + 1).toLowerCase()
        return ["jpg", "jpeg", "png", "gif"].indexOf(ext) >= 0 || text.endsWith("model3.json")
    }
    function acceptsUrls(urls) {
        if (!urls || urls.length === 0)
            return false
        for (let i = 0; i < urls.length; ++i) {
            if (!acceptsUrl(urls[i]))
                return false
        }
        return true
    }

    onEntered: (drag) => { drag.accepted = acceptsUrls(drag.urls) }
    onDropped: (drop) => {
        if (!mainCtx || !acceptsUrls(drop.urls))
            return
        for (let i = 0; i < drop.urls.length; ++i)
            mainCtx.addTemporaryItem(drop.urls[i])
        drop.accept()
    }
}
