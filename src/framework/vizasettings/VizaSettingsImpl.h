#pragma once
// The private part of VizaSettings, shared by the files that implement its operations.
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>

#include <QHash>
#include <QString>

#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Framework {

// The curve editor's selection and hover state of one control.
struct CurveSelection
{
    int selectedIndex = -1;
    CurvePointType selectedType = CurvePointType::NoPoint;
    int preSelectedIndex = -1;
    CurvePointType preSelectedType = CurvePointType::NoPoint;
};

// What the evaluation of a tracking connection carries from one frame to the next.
struct TrackingState
{
    float value = std::numeric_limits<float>::quiet_NaN();
    std::deque<float> history;
    float lastInput = 0.0f;
    float lastOutput = 0.0f;
};

struct VizaSettings::Impl
{
    bool edited = false;
    QString filePath;
    std::optional<VizaSettingsDocument> document;
    QHash<QString, CurveSelection> curveSelections;
    QHash<QString, TrackingState> trackingStates;
    QHash<QString, std::int64_t> automationTimes;

    VizaSettingsDocument& ensureDocument()
    {
        if (!document)
            document.emplace();
        return *document;
    }

    // Replacing and removing need connections to act on; without parameter settings there are none.
    ParameterSettings& requireSettings(const char* message)
    {
        if (ParameterSettings* settings = parameterSettings())
            return *settings;
        throw std::runtime_error(message);
    }

    // An edit made before any document was installed goes into a default one rather than being lost.
    ParameterSettings& settingsForAdding()
    {
        VizaSettingsDocument& held = ensureDocument();
        if (!held.parameterSettings)
            held.parameterSettings.emplace();
        return *held.parameterSettings;
    }

    ParameterSettings* parameterSettings()
    {
        return document && document->parameterSettings ? &*document->parameterSettings : nullptr;
    }
    const ParameterSettings* parameterSettings() const
    {
        return document && document->parameterSettings ? &*document->parameterSettings : nullptr;
    }
};

} // namespace Vexalo::Orvena::Framework
