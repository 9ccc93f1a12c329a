import QtQuick
import "../component"

// The graph of one recorded parameter: its raw points, the fitted Bezier curve, the value and
// time axes, the playback indicator and seeking by click or drag, and the zoom of the time axis.
MotionCanvasForm {
    id: root

    property var ctx: null
    property int selectedParameterIndex: -1
    property var parameterListView: null
    property bool timelineVisible: false
    property var graphDataOriginal: []
    property var graphDataBezier: []
    readonly property real baseWidth: graphView.width
    readonly property real timeScale: zoomSlider.value
    readonly property bool hasData: graphDataOriginal.length > 0 || graphDataBezier.length > 0
    readonly property real contentWidth: graphContentWidth()

    graphView.contentWidth: contentWidth
    zoomRow.visible: hasData
    clickArea.enabled: indicator.visible
    clickArea.onClicked: (mouse) => seekAt(mouse.x)
    indicatorArea.onPressed: (mouse) => seekAt(indicator.x + mouse.x)
    indicatorArea.onPositionChanged: (mouse) => {
        if (indicatorArea.pressed)
            seekAt(Math.max(0, Math.min(graphView.contentWidth - 2, indicator.x + mouse.x)))
    }
    zoomOutButton.onClicked: zoomSlider.value = Math.max(0, zoomSlider.value - 0.1)
    zoomInButton.onClicked: zoomSlider.value = Math.min(1, zoomSlider.value + 0.1)

    valueAxis.onPaint: paintValueAxis()
    graphCanvas.onPaint: paintGraph()
    timeAxis.onPaint: paintTimeAxis()

    function parameterMin() {
        return ctx && selectedParameterIndex >= 0 ? ctx.parameterList.min(selectedParameterIndex) : 0
    }
    function parameterMax() {
        return ctx && selectedParameterIndex >= 0 ? ctx.parameterList.max(selectedParameterIndex) : 0
    }
    function valueRange() {
        let lo = Infinity
        let hi = -Infinity
        for (const p of graphDataOriginal) { lo = Math.min(lo, p.value); hi = Math.max(hi, p.value) }
        for (const s of graphDataBezier) {
            lo = Math.min(lo, s.startValue, s.endValue)
            hi = Math.max(hi, s.startValue, s.endValue)
        }
        lo = Math.min(lo, parameterMin())
        hi = Math.max(hi, parameterMax())
        if (lo === hi) { lo -= 1; hi += 1 }
        const margin = (hi - lo) * 0.05
        return { min: lo - margin, max: hi + margin, range: hi - lo + 2 * margin }
    }
    function lastTime(withStarts) {
        let t = 0
        for (const p of graphDataOriginal) t = Math.max(t, p.time)
        for (const s of graphDataBezier) t = Math.max(t, s.endTime, withStarts ? s.startTime : 0)
        return t
    }
    // The time axis of the graph, with 16 ms added so the last point is not cut at the right.
    function timeRange() {
        let maxTime = lastTime(true)
        if (maxTime <= 0)
            maxTime = 1
        return maxTime + 16
    }
    function graphContentWidth() {
        if (!hasData)
            return baseWidth
        const full = (lastTime(false) + 16) / 1000 * 200
        const lo = Math.min(full, baseWidth)
        const hi = Math.max(full, baseWidth)
        return lo + (hi - lo) * timeScale
    }
    function xOf(t, width, range) { return t / range * width }
    function yOf(v, height, values) { return height - (v - values.min) / values.range * height }

    function updateGraphData() {
        if (selectedParameterIndex >= 0 && ctx) {
            graphDataOriginal = ctx.getParameterDataOriginal(selectedParameterIndex)
            graphDataBezier = ctx.getParameterDataBezier(selectedParameterIndex)
        } else {
            graphDataOriginal = []
            graphDataBezier = []
        }
        if (selectedParameterIndex >= 0)
            repaintAll()
    }
    function repaintAll() {
        valueAxis.requestPaint()
        graphCanvas.requestPaint()
        timeAxis.requestPaint()
    }

    onSelectedParameterIndexChanged: updateGraphData()
    onCtxChanged: updateGraphData()
    onGraphDataOriginalChanged: { repaintAll(); placeIndicator() }
    onGraphDataBezierChanged: graphCanvas.requestPaint()
    onTimelineVisibleChanged: placeIndicator()
    Connections {
        target: root.ctx
        ignoreUnknownSignals: true
        function onHasDataChanged() { root.updateGraphData() }
        function onSmoothingChanged() { root.updateGraphData() }
        function onPlaybackPositionMsChanged() { root.placeIndicator() }
    }

    function paintValueAxis() {
        const g = valueAxis.getContext("2d")
        g.reset()
        if (!hasData)
            return
        const values = valueRange()
        const h = valueAxis.height
        g.fillStyle = "#888"
        g.font = "10px sans-serif"
        g.textAlign = "right"
        for (let i = 0; i <= 5; ++i) {
            const value = values.min + i / 5 * values.range
            g.fillText(value.toFixed(2), valueAxis.width - 5, 4 + (h - 8) * (1 - i / 5) + 4)
        }
    }
    function paintGraph() {
        const g = graphCanvas.getContext("2d")
        g.reset()
        const w = graphCanvas.width
        const h = graphCanvas.height
        if (graphDataOriginal.length === 0) {
            g.fillStyle = "#888"
            g.font = "14px sans-serif"
            g.textAlign = "center"
            g.fillText(qsTr("データがありません"), w / 2, h / 2)
            return
        }
        const range = timeRange()
        const values = valueRange()
        g.strokeStyle = "#333"
        g.lineWidth = 1
        for (let k = 0; k <= Math.ceil(range / 1000); ++k) {
            const x = xOf(k * 1000, w, range)
            g.beginPath(); g.moveTo(x, 0); g.lineTo(x, h); g.stroke()
        }
        for (let k = 0; k <= 10; ++k) {
            const y = k / 10 * h
            g.beginPath(); g.moveTo(0, y); g.lineTo(w, y); g.stroke()
        }
        g.lineWidth = 2
        for (const bound of [parameterMin(), parameterMax()]) {
            const y = yOf(bound, h, values)
            if (y >= 0 && y <= h) {
                g.beginPath(); g.moveTo(0, y); g.lineTo(w, y); g.stroke()
            }
        }
        const smoothed = ctx && ctx.smoothing > 0
        g.strokeStyle = smoothed ? XWStyle.noteTextColor : XWStyle.medThemeColor
        g.lineWidth = smoothed ? 1.5 : 2
        g.beginPath()
        graphDataOriginal.forEach((p, i) => {
            const x = xOf(p.time, w, range)
            const y = yOf(p.value, h, values)
            if (i === 0) g.moveTo(x, y); else g.lineTo(x, y)
        })
        g.stroke()
        g.fillStyle = XWStyle.medThemeColor
        const dot = (t, v) => {
            g.beginPath(); g.arc(xOf(t, w, range), yOf(v, h, values), 3, 0, 2 * Math.PI); g.fill()
        }
        if (!smoothed) {
            for (const p of graphDataOriginal)
                dot(p.time, p.value)
            return
        }
        if (graphDataBezier.length === 0)
            return
        g.strokeStyle = XWStyle.medThemeColor
        g.lineWidth = 2
        g.beginPath()
        g.moveTo(xOf(graphDataBezier[0].startTime, w, range), yOf(graphDataBezier[0].startValue, h, values))
        for (const s of graphDataBezier)
            g.bezierCurveTo(xOf(s.controlTime1, w, range), yOf(s.controlValue1, h, values),
                            xOf(s.controlTime2, w, range), yOf(s.controlValue2, h, values),
                            xOf(s.endTime, w, range), yOf(s.endValue, h, values))
        g.stroke()
        for (const s of graphDataBezier)
            dot(s.startTime, s.startValue)
        const last = graphDataBezier[graphDataBezier.length - 1]
        dot(last.endTime, last.endValue)
    }
    function paintTimeAxis() {
        const g = timeAxis.getContext("2d")
        g.reset()
        if (!hasData)
            return
        const range = timeRange()
        const w = timeAxis.width
        g.fillStyle = "#888"
        g.font = "10px sans-serif"
        g.textAlign = "center"
        for (let k = 0; k <= Math.ceil(range / 1000); ++k) {
            const x = k * 1000 / range * w
            if (x >= 0 && x <= w)
                g.fillText(k.toFixed(1) + "s", x, 15)
        }
    }

    function placeIndicator() {
        if (!timelineVisible || !ctx) {
            indicator.visible = false
            return
        }
        const x = ctx.playbackPositionMs / timeRange() * graphView.contentWidth
        indicator.x = x
        indicator.visible = true
        const maxScroll = Math.max(0, graphView.contentWidth - graphView.width)
        if (x <= 10) {
            graphView.contentX = 0
        } else if (ctx.playing && x > graphView.contentX + graphView.width * 0.9) {
            graphView.contentX = Math.max(0, Math.min(maxScroll, x - graphView.width / 2))
        }
    }
    function seekAt(x) {
        if (!ctx || !ctx.hasData || graphDataOriginal.length === 0)
            return
        const range = timeRange()
        const positionMs = Math.max(0, Math.min(range, Math.round(x / graphView.contentWidth * range)))
        ctx.seekTo(positionMs)
    }

    // A zoom keeps the indicator where it stood on screen, where it can.
    property real zoomOldWidth: 0
    property real zoomOldX: 0
    property real zoomOldDistance: 0
    onTimeScaleChanged: {
        zoomOldWidth = graphView.contentWidth
        zoomOldX = indicator.x
        zoomOldDistance = indicator.x - graphView.contentX
        Qt.callLater(afterZoom)
    }
    function afterZoom() {
        graphCanvas.requestPaint()
        timeAxis.requestPaint()
        placeIndicator()
        const newWidth = graphView.contentWidth
        if (newWidth <= graphView.width) {
            graphView.contentX = 0
        } else if (zoomOldWidth > 0 && newWidth > 0 && newWidth !== zoomOldWidth && indicator.visible) {
            const maxScroll = Math.max(0, newWidth - graphView.width)
            graphView.contentX = Math.max(0, Math.min(maxScroll, zoomOldX * (newWidth / zoomOldWidth) - zoomOldDistance))
        }
    }
    // The time axis scrolls with the graph both ways.
    Connections {
        target: root.graphView
        function onContentXChanged() { root.timeView.contentX = root.graphView.contentX }
    }
    Connections {
        target: root.timeView
        function onContentXChanged() {
            if (Math.abs(root.graphView.contentX - root.timeView.contentX) > 1)
                root.graphView.contentX = root.timeView.contentX
        }
    }
    onBaseWidthChanged: repaintAll()
    onContentWidthChanged: repaintAll()
}
