import QtQuick
import QtQuick.Shapes
import QtQuick.Window
import "../component"

// The colour grading's curves: the contrast curve and one curve per channel, as the values were
// when a slider was last let go or typed into (or set by loading or a preset), not while one is
// dragged.
Window {
    id: root

    // R lift, gamma, gain, G ..., B ..., contrast, pivot.
    property var sliders: []
    property var values: []

    function refresh() {
        const v = []
        for (let i = 0; i < sliders.length; ++i)
            v.push(sliders[i].value)
        values = v
    }
    function f(x) { return Number(x).toFixed(2) }
    function contrastPath(w, h, contrast, pivot) {
        if (contrast >= 1) {
            const c = Math.pow(0.25, contrast - 1)
            const f1 = pivot >= 0.5 ? 1 : Math.max(pivot - 0.25, 0) * 4
            const g1 = pivot < 0.25 ? (1 - c) * h * (0.25 - pivot) * 4 : 0
            const c2x = pivot <= 0.5 ? c * w : w - (1 - c) * w * Math.max(0.75 - pivot, 0) * 4
            const c2y = pivot <= 0.5 ? 0 : (pivot > 0.75 ? (1 - c) * h * (pivot - 0.75) * 4 : 0)
            return "M 0 " + f(h) + " C " + f((1 - c) * w * f1) + " " + f(h - g1) + " " + f(c2x) + " " + f(c2y)
                   + " " + f(w) + " 0"
        }
        const t = (1 - contrast) * 0.75
        const y0 = h * (1 - t * pivot)
        const y1 = h * (1 - ((1 - t) + t * pivot))
        return "M 0 " + f(y0) + " C 0 " + f(y0) + " " + f(w) + " " + f(y1) + " " + f(w) + " " + f(y1)
    }
    function channelPath(w, h, lift, gamma, gain) {
        const l = 2 * lift
        const black = 1 - 1 / (1 - Math.min(l, 0.999))
        const white = 1 / gain
        let d = white - black
        if (Math.abs(d) < 0.0045)
            d = d < 0 ? -0.0045 : 0.0045
        const clamp01 = x => Math.max(0, Math.min(1, x))
        const L = clamp01(lift < 0 ? black : -black / d)
        const G = clamp01(Math.abs(gain - 1) < 1e-6 ? 1 : (gain < 1 ? (1 - black) / d : d + black))
        const P = Math.pow(10, -0.7 * gamma)
        let lx = lift > 0 ? 0 : L * w
        const ly = lift > 0 ? (1 - Math.pow(L, P)) * h : h
        const gx = gain >= 1 ? G * w : w
        const gy = gain >= 1 ? 0 : (1 - Math.pow(G, P)) * h
        lx = Math.min(lx, gx)
        let path = "M " + (lift > 0 ? f(lx) + " " + f(ly) : "0 " + f(h)) + " L " + f(lx) + " " + f(ly)
        const ts = [0.083, 0.167, 0.25, 0.333, 0.417, 0.5, 0.583, 0.667, 0.75, 0.833, 0.917, 1.0]
        const span = gx - lx
        for (let q = 0; q < 4; ++q) {
            const x0 = lx + span * q / 4
            const x1 = lx + span * (q + 1) / 4
            const height = t => ly + (gy - ly) * Math.pow(t, P)
            path += " C " + f(x0 + (x1 - x0) * 0.33) + " " + f(height(ts[q * 3])) + " " + f(x0 + (x1 - x0) * 0.67) + " "
                    + f(height(ts[q * 3 + 1])) + " " + f(x1) + " " + f(height(ts[q * 3 + 2]))
        }
        return path + (gain >= 1 ? " L " + f(w) + " 0" : " L " + f(gx) + " " + f(gy))
    }

    title: "Graph Preview"
    flags: Qt.Tool
    width: 300
    height: 300
    color: XWStyle.backgroundColor

    onVisibleChanged: if (visible) refresh()
    Component.onCompleted: {
        refresh()
        for (let i = 0; i < sliders.length; ++i) {
            const slider = sliders[i]
            slider.valueChanged.connect(() => { if (!slider.pressed) root.refresh() })
            slider.pressedChanged.connect(() => { if (!slider.pressed) root.refresh() })
            slider.editingFinished.connect(root.refresh)
        }
    }

    Rectangle {
        id: plot
        objectName: "plot"
        anchors.fill: parent
        anchors.margins: 24
        color: "transparent"
        border.width: 1
        border.color: XWStyle.cardFrameColor
        readonly property real w: width
        readonly property real h: height

        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: "#cccccc"; strokeWidth: 3; fillColor: "transparent"
                PathSvg { path: root.values.length === 11 ? root.contrastPath(plot.w, plot.h, root.values[9], root.values[10]) : "" }
            }
            ShapePath {
                strokeColor: "#ff5a5a"; strokeWidth: 3; fillColor: "transparent"
                PathSvg { path: root.values.length === 11 ? root.channelPath(plot.w, plot.h, root.values[0], root.values[1], root.values[2]) : "" }
            }
            ShapePath {
                strokeColor: "#5aff5a"; strokeWidth: 3; fillColor: "transparent"
                PathSvg { path: root.values.length === 11 ? root.channelPath(plot.w, plot.h, root.values[3], root.values[4], root.values[5]) : "" }
            }
            ShapePath {
                strokeColor: "#5a5aff"; strokeWidth: 3; fillColor: "transparent"
                PathSvg { path: root.values.length === 11 ? root.channelPath(plot.w, plot.h, root.values[6], root.values[7], root.values[8]) : "" }
            }
        }
        XWText { text: "0"; anchors.top: parent.bottom; anchors.left: parent.left }
        XWText { text: "1"; anchors.top: parent.bottom; anchors.right: parent.right }
        XWText { text: "in"; anchors.top: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter }
        XWText { text: "out"; anchors.right: parent.left; anchors.verticalCenter: parent.verticalCenter; rotation: -90 }
        XWText { text: "1"; anchors.right: parent.left; anchors.top: parent.top }
    }
}
