#pragma once
#include <cstdint>
#include <expected>
#include <stop_token>

#include <QList>

#include "framework/loading/Archive.h"
#include "framework/loading/LoadErrors.h"
#include "framework/loading/LoadLimits.h"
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

// Reads the model the request names into a record: every file its .model3.json and its live
// settings name, each whole, within the limits and one memory budget. Of an archive only the
// entries the model names are inflated. Required files (the .model3.json, the moc, the
// textures, an archive) fail the load; optional ones that fail are recorded on the progress
// object and left out. No path read from the model's files leaves the model's folder. Once
// `stop` is requested the load ends with a Cancelled error.
std::expected<ModelFiles, Vexalo::Morvex::Framework::Ex::ModelLoadError>
loadModelFiles(const ModelLoadRequest& request, ModelLoadProgress* progress, const LoadLimits& limits = {},
               std::stop_token stop = {});

// The record of a model whose files came out of an archive, in archive order; the trees and
// "._" files other systems add are no part of it.
std::expected<ModelFiles, Vexalo::Morvex::Framework::Ex::ModelLoadError>
loadModelFilesFromZip(const QList<ArchiveEntry>& entries, ModelLoadProgress* progress);

} // namespace Vexalo::Orvena::Framework
