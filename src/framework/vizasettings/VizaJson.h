#pragma once
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

class QObject;

#include "framework/vizasettings/VizaSettingsDocument.h"

namespace Vexalo::Orvena::Framework {

// The document as .viza.json text, format 3.0: UTF-8, indented, members sorted by key, and
// only what differs from the defaults.
QByteArray writeVizaJson(const VizaSettingsDocument& document);

// Fills a freshly default-constructed document from .viza.json text. Missing or mistyped
// members take fixed fallbacks. Throws std::invalid_argument for an empty text and
// std::runtime_error for a text that is not a JSON object or is of a version below 3.
void readVizaJson(const QByteArray& text, VizaSettingsDocument& document);

// Rewrites documents of older formats into the current one. No value (or an empty one) when the
// text needs no conversion.
class ConverterInterface
{
public:
    virtual ~ConverterInterface() = default;
    virtual std::optional<QByteArray> convert(const QByteArray& text) = 0;
};

// The process-wide converter that every read of a viza.json offers the text to first.
void setVizaJsonConverter(std::shared_ptr<ConverterInterface> converter);

// The document of any supported version's text; the reader's and the converter's exceptions
// pass through. Not validated: the live settings do that when the document is loaded.
VizaSettingsDocument convertVizaJson(const QByteArray& text);

// Where the live settings of a model are saved when they came from no file: "<name>.viza.json"
// in the model's home folder ("default.viza.json", with a warning, for a model without a name).
// Empty for live settings whose parent is no model, such as an image item's.
QString defaultVizaJsonPath(const QObject* settings);

// The first part of a settings file's name made from a model's name: the name itself when it can
// stand alone as a file name (not empty, no separator, not "." or "..", no control character),
// else "default". Names come from model files and must not lead the file elsewhere.
QString vizaJsonFileStem(const QString& name);

} // namespace Vexalo::Orvena::Framework
