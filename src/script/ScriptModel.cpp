#include "script/ScriptModel.h"

#include <cmath>
#include <limits>

#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

ScriptVizaParameterValues::ScriptVizaParameterValues(QObject* parent)
    : QObject(parent)
{
}

ScriptVizaParameterValues::~ScriptVizaParameterValues() = default;

SourceParameters ScriptVizaParameterValues::takeWritten()
{
    SourceParameters taken;
    std::swap(taken, m_written);
    return taken;
}

ScriptModel::ScriptModel(Model* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_values(new ScriptVizaParameterValues(this))
{
}

ScriptModel::~ScriptModel() = default;

quint64 ScriptModel::sceneId() const
{
    return m_model ? m_model->id() : 0;
}

QString ScriptModel::homeDir() const
{
    if (m_restricted || !m_model)
        return {};
    return m_model->homeDir();
}

void ScriptModel::setScriptValue(const QString& parameterId, float value, bool autoReset)
{
    m_parameters.insert(parameterId, {value, autoReset});
}

SourceParameters ScriptModel::parameterValues() const
{
    SourceParameters values;
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it) {
        if (std::isfinite(it->scriptValue))
            values.insert(it.key(), it->scriptValue);
    }
    return values;
}

void ScriptModel::autoReset()
{
    for (ScriptParameter& p : m_parameters) {
        if (p.autoReset)
            p.scriptValue = std::numeric_limits<float>::quiet_NaN();
    }
}

} // namespace Vexalo::Orvena::Framework
