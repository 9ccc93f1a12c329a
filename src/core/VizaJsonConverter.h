#pragma once
#include <optional>

#include <QByteArray>

#include "framework/vizasettings/VizaJson.h"

namespace Vexalo::Orvena::Viza {

// Turns live settings of the old node-graph format (majors 1 and 2) into the current format as
// they are read, so users keep the connections of their older files. Holds no state.
class VizaJsonConverter : public Framework::ConverterInterface
{
public:
    // The document rewritten as 3.0, or no value for any other version (also for a text that is
    // not JSON). The migration's exceptions reach the reader that asked.
    std::optional<QByteArray> convert(const QByteArray& text) override;
};

} // namespace Vexalo::Orvena::Viza
