// Template: event.js
// Every callback a script can receive, each one logged, with a small on-canvas report.
console.log("event.js: showing every callback");

var updates = 0;
var paints = 0;
var mouseX = null;
var mouseY = null;
var lastKey = "";

function onEnable() {
    console.log("event.js: onEnable");
}

function start() {
    console.log("event.js: start");
    viza.showMessage("Script Start");
}

function update() {
    if (updates === 0)
        console.log("event.js: first update");
    updates += 1;
}

function paint(painter) {
    paints += 1;
    painter.clear();
    painter.pen = viza.rgb(1, 0, 0);
    painter.pointSize = 15;
    var step = painter.pointSize + 3;
    var y = step;
    var mouse = mouseX === null ? "--, --" : mouseX.toFixed(2) + ", " + mouseY.toFixed(2);
    var lines = [
        "canvas: " + painter.width + " x " + painter.height,
        "paint: " + paints,
        "update: " + updates,
        "mouse: " + mouse,
        "key: " + lastKey
    ];
    for (var i = 0; i < lines.length; ++i) {
        painter.drawText(100, y, lines[i]);
        y += step;
    }
    if (mouseX !== null) {
        painter.pen = viza.rgb(0, 0, 1);
        painter.brush = viza.rgba(0, 0, 0, 0);
        painter.drawCircle(Math.round(mouseX), Math.round(mouseY), 10);
    }
}

function onDisable() {
    console.log("event.js: onDisable");
}

function onMouseDown(x, y, button) {
    console.log("event.js: onMouseDown " + x + ", " + y + " button " + button);
}

function onMouseUp(x, y, button) {
    console.log("event.js: onMouseUp " + x + ", " + y + " button " + button);
}

function onMouseMove(x, y) {
    mouseX = x;
    mouseY = y;
}

function onKeyDown(key) {
    console.log("event.js: onKeyDown " + key);
    viza.showMessage("Key:" + key);
}

function onKeyUp(key) {
    console.log("event.js: onKeyUp " + key);
    lastKey = key;
}
