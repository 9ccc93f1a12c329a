import QtQuick

// Files dropped on the window become temporary items: pictures (jpg, jpeg, png, gif), models
// (…model3.json) and folders (a last path element without a full stop). A drop that holds
// anything else places nothing and says why.
DropArea {
    id: root

    property var mainCtx: null

    // The last element of the URL's path: its folders may have full stops of their own.
    function lastElement(url) {
        let text = String(url)
        while (text.length > 1 && text.endsWith("/"))
            text = text.substring(0, text.length - 1)
        return text.substring(text.lastIndexOf("/") + 1)
    }
    function acceptsUrl(url) {
        const name = lastElement(url)
        const dot = name.lastIndexOf(".")
        if (dot < 0)
            return true
        const ext = name.substring(dot + 1).toLowerCase()
        return ["jpg", "jpeg", "png", "gif"].indexOf(ext) >= 0 || name.endsWith("model3.json")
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
    // Places every file of a drop, or none of them when one cannot be placed.
    function take(urls) {
        if (!mainCtx || !urls || urls.length === 0)
            return
        const refused = []
        for (let i = 0; i < urls.length; ++i) {
            if (!acceptsUrl(urls[i]))
                refused.push(urls[i])
        }
        if (refused.length > 0) {
            mainCtx.refuseDroppedFiles(refused)
            return
        }
        for (let i = 0; i < urls.length; ++i)
            mainCtx.addTemporaryItem(urls[i])
    }

    // Every drag of files is taken, so that a refused one can be told why.
    onEntered: (drag) => { drag.accepted = drag.hasUrls }
    onDropped: (drop) => {
        if (!drop.hasUrls)
            return
        drop.accept()
        root.take(drop.urls)
    }
}
