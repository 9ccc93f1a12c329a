import QtQuick

// The rain's streaks as its shader takes them, from the values of the Rain layer `rain`: drawn
// alone (rain.frag.qsb, the picture the layer blurs) or blended onto the layer's input in the
// same pass (the packs rain_<blend mode>, as the layer's effect). What is the same for every
// pixel (the slant of each of the four layers of streaks, the lightning's flash) is worked out
// here once a frame, not by the shader for each pixel.
ShaderEffect {
    id: streaks

    property Item rain: null
    property real blendOpacity: 1
    readonly property real angle: rain ? rain.angle : 0
    property size resolution: rain ? rain.resolution : Qt.size(width, height)
    property real outerOpacity: rain && rain.targetType === "model" ? 0 : 1
    property real time: rain ? rain.time : 0
    property real dpiScale: Math.min(resolution.width, resolution.height) / 1080
    property vector4d rainColor: rain ? Qt.vector4d(rain.rainColor.r, rain.rainColor.g, rain.rainColor.b, rain.rainColor.a)
                                      : Qt.vector4d(1, 1, 1, 1)
    property real rainDensity: rain ? rain.density : 0
    property real rainOffset: angle
    property vector4d slantCos: Qt.vector4d(Math.cos(0.7 * angle), Math.cos(0.9 * angle), Math.cos(angle),
                                            Math.cos(0.85 * angle))
    property vector4d slantSin: Qt.vector4d(Math.sin(0.7 * angle), Math.sin(0.9 * angle), Math.sin(angle),
                                            Math.sin(0.85 * angle))
    property real rainWidth: rain ? rain.streakWidth : 1
    property real rainLength: rain ? rain.streakLength : 1
    property int foregroundRainEnabled: rain && rain.foreground ? 1 : 0
    property real rainSpeed: rain ? rain.speed : 0
    property int windEnabled: rain && rain.wind ? 1 : 0
    property int lightningEnabled: rain && rain.lightning ? 1 : 0
    property real lightningFlash: rain && rain.lightning ? flashAt(time, rain.lightningCycle) : 0

    function smoothstep(from, to, x) {
        const t = Math.max(0, Math.min(1, (x - from) / (to - from)))
        return t * t * (3 - 2 * t)
    }
    // Three flashes early in each cycle of lightning, fading as the cycle ends.
    function flashAt(t, cycle) {
        const c = cycle + 1.5
        const lambda = t - c * Math.floor(t / c)
        const flash = (centre, soft) => smoothstep(0, soft, 0.5 - Math.abs(lambda - centre))
        return (flash(0.2 * c, 1) + flash(0.2 * c + 0.4, 1) + flash(0.2 * c + 0.8, 0.8)) * smoothstep(c, 0.8 * c, lambda)
    }
}
