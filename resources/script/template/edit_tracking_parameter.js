// Template: edit_tracking_parameter.js
// For a model's script folder: tilts the head by writing a live tracking value before the
// model's connections turn it into parameters.
console.log("edit_tracking_parameter.js: swinging the tracking value Roll");

function update() {
    if (!model)
        return;
    model.vizaParameters.setValue("Roll", 30 * Math.sin(Date.now() / 1000));
}
