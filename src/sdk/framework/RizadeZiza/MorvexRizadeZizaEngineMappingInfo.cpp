#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineMappingInfo.h"

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

MorvexRizadeZizaEngineMappingInfo::MorvexRizadeZizaEngineMappingInfo(const mvxString& audioParameterId,
                                                                     const mvxVector<mvxString>& modelParameterIds,
                                                                     const mvxVector<float>& modelParameterValues,
                                                                     float scale, bool enabled)
    : _audioParameterId(audioParameterId), _modelParameterIds(modelParameterIds),
      _modelParameterValues(modelParameterValues), _scale(scale), _enabled(enabled)
{
    if (_audioParameterId.Length() == 0)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The audio parameter ID is null.\n");
    if (_modelParameterValues.Count() != _modelParameterIds.Count())
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The array length of IDs differs from the array "
                                                        "length of parameter values. Please make them the same.\n");
    if (_modelParameterIds.Count() == 0)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The model parameter ID array or the model parameter "
                                                        "value array length is 0.\n");
    if (static_cast<double>(_scale) < 0.1 || _scale > 10.0f)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The value of scale is incorrect. The value is "
                                                        "limited to between 0.1 and 10.0.\n");
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
