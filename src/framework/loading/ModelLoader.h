#pragma once
#include <cstdint>
#include <expected>

#include <QList>

#include "framework/loading/Archive.h"
#include "framework/loading/LoadErrors.h"
#include "framework/model/ModelFiles.h"

namespace Vexalo::Orvena::Framework {

class ModelLoadProgress;
class ModelLoadRequest;

enum class ModelJsonParseResult : std::int32_t
{
    Success = 0,
    NullData = 1,
    ZeroSize = 2,
    InvalidJson = 3,
    EmptyMocPath = 4,
    EmptyTexturePath = 5,
};

// "Success", "NullData", ... and "Unknown" for any other value.
QString toString(ModelJsonParseResult result);

// Fills the record's .model3.json fields from the document.
ModelJsonParseResult parseModelJson(ModelFiles& files, const char* bytes, qint64 size);

// Reads the model the request names, every file whole, into a record. Required files (the
// .model3.json, the moc, the textures, an archive) fail the load; optional ones that fail
// are recorded on the progress object and left out. No path read from the model's files
// leaves the model's folder.
std::expected<ModelFiles, Vexalo::Morvex::Framework::Ex::ModelLoadError> loadModelFiles(const ModelLoadRequest& request,
                                                                                         ModelLoadProgress* progress);

// The record of a model whose files came out of an archive, in archive order.
std::expected<ModelFiles, Vexalo::Morvex::Framework::Ex::ModelLoadError>
loadModelFilesFromZip(const QList<ArchiveEntry>& entries, ModelLoadProgress* progress);

} // namespace Vexalo::Orvena::Framework
