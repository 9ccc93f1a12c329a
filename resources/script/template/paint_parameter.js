// Template: paint_parameter.js
// For a model's script folder: lists the model's parameters on the left and the live tracking
// values on the right, refreshed on every paint.
console.log("paint_parameter.js: painting the parameters of the model");

var lineHeight = 15;
var maxLines = 31;

function paintColumn(painter, x, rows) {
    var y = lineHeight;
    var shown = rows.length > maxLines ? maxLines - 1 : rows.length;
    for (var i = 0; i < shown; ++i) {
        painter.drawText(x, y, rows[i]);
        y += lineHeight;
    }
    if (rows.length > maxLines)
        painter.drawText(x, y, "... " + (rows.length - shown) + " more");
}

function paint(painter) {
    painter.clear();
    if (!model)
        return;
    var own = [];
    var parameters = model.parameters;
    for (var i = 0; i < parameters.length; ++i) {
        var p = parameters[i];
        own.push((p.name ? p.name : p.id) + ": " + p.value.toFixed(2));
    }
    paintColumn(painter, 70, own);

    var live = [];
    var values = viza.currentParameters(model.id);
    for (var j = 0; j < values.length; ++j)
        live.push(values[j].id + ": " + Number(values[j].value).toFixed(2));
    paintColumn(painter, -200, live);
}
