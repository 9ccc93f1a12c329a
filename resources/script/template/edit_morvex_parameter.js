// Template: edit_morvex_parameter.js
// For a model's script folder: turns the head from side to side by writing a model parameter.
console.log("edit_morvex_parameter.js: swinging ParamAngleX");

function update() {
    if (!model)
        return;
    var angle = model.parameter("ParamAngleX");
    if (angle)
        angle.value = 30 * Math.sin(Date.now() / 1000);
}
