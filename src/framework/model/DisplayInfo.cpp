#include "framework/model/DisplayInfo.h"

#include <stdexcept>

#include "framework/model/ModelData.h"
#include "framework/model/MorvexCdiJsonEx.h"

namespace Vexalo::Orvena::Framework {

DisplayInfo::DisplayInfo(ModelData* data, QObject* parentModel) : QObject(parentModel), d(data) {}

DisplayInfo::~DisplayInfo() = default;

void DisplayInfo::load(const QByteArray& bytes)
{
    d->displayInfo.reset();
    Sdk::Ex::MorvexCdiJsonEx json(bytes.constData(), static_cast<int>(bytes.size()));
    if (!json.Document())
        throw std::runtime_error("Failed to parse json! (MorvexCdiJson)");

    DisplayInfoData info;
    const auto entries = [&json](const char* list, int count, bool withGroup) {
        std::vector<DisplayInfoData::Entry> result;
        for (int i = 0; i < count; ++i)
            result.push_back({json.GetTextAt(list, i, "Id"), json.GetTextAt(list, i, "Name"),
                              withGroup ? json.GetTextAt(list, i, "GroupId") : std::string()});
        return result;
    };
    info.parameters = entries("Parameters", json.GetNumberOfParameters(), true);
    info.parameterGroups = entries("ParameterGroups", json.GetNumberOfParameterGroups(), true);
    info.parts = entries("Parts", json.GetNumberOfParts(), false);
    for (std::size_t i = 0; i < info.parts.size(); ++i)
        info.partByName.emplace(info.parts[i].id, i);
    for (int i = 0, n = json.GetNumberOfCombinedParameters(); i < n; ++i) {
        auto [first, second] = json.GetCombinedParameterPair(i);
        info.combinedParameters.push_back({std::move(first), std::move(second)});
    }
    d->displayInfo = std::move(info);
}

} // namespace Vexalo::Orvena::Framework
