#pragma once
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// One audio parameter of a setting with the model parameter ids and values it maps to;
// the unit from which an engine context is made.
class MorvexRizadeZizaEngineMappingInfo
{
public:
    // Logs what the engine will refuse, but keeps everything as given.
    MorvexRizadeZizaEngineMappingInfo(const mvxString& audioParameterId, const mvxVector<mvxString>& modelParameterIds,
                                      const mvxVector<float>& modelParameterValues, float scale, bool enabled);
    MorvexRizadeZizaEngineMappingInfo(const MorvexRizadeZizaEngineMappingInfo& other) = default;
    MorvexRizadeZizaEngineMappingInfo& operator=(const MorvexRizadeZizaEngineMappingInfo& other) = default;
    virtual ~MorvexRizadeZizaEngineMappingInfo() = default;

    mvxString GetAudioParameterId() const { return _audioParameterId; }
    mvxVector<mvxString> GetModelParameterIds() const { return _modelParameterIds; }
    mvxVector<float> GetModelParameterValues() const { return _modelParameterValues; }
    float GetScale() const { return _scale; }
    bool GetEnabled() const { return _enabled; }

    // Read access without copies, for the conversion into engine records.
    const mvxString& AudioParameterId() const { return _audioParameterId; }
    const mvxVector<mvxString>& ModelParameterIds() const { return _modelParameterIds; }
    const mvxVector<float>& ModelParameterValues() const { return _modelParameterValues; }

private:
    mvxString _audioParameterId;
    mvxVector<mvxString> _modelParameterIds;
    mvxVector<float> _modelParameterValues;
    float _scale;
    bool _enabled;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
