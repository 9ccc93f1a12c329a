#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/model/Model.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

class Model;

// What a model's scripts read and write of the tracking values each frame: the input set is the
// model's merged tracking values (shared, not copied); the written set collects what scripts
// assign and is taken out by the model once per frame.
class ScriptVizaParameterValues : public QObject
{
    Q_OBJECT
public:
    explicit ScriptVizaParameterValues(QObject* parent = nullptr);
    ~ScriptVizaParameterValues() override;

    SourceParameters input() const { return m_input; }
    void setInput(const SourceParameters& values) { m_input = values; }
    void write(const QString& name, float value) { m_written.insert(name, value); }
    // The values written since the last call; the set is left empty.
    SourceParameters takeWritten();

private:
    SourceParameters m_input;
    SourceParameters m_written;
};

// A model as its scripts see it. Restricted, it answers no paths and no lists, for models that
// came from a peer.
class ScriptModel : public QObject
{
    Q_OBJECT
public:
    ScriptModel(Model* model, QObject* parent = nullptr);
    ~ScriptModel() override;

    Model* model() const { return m_model; }
    // The scene-object id of the wrapped model; 0 once it is gone.
    quint64 sceneId() const;
    ScriptVizaParameterValues* vizaParameterValues() const { return m_values; }

    bool isRestricted() const { return m_restricted; }
    void setRestricted(bool restricted) { m_restricted = restricted; }
    QString homeDir() const;

    // A script's value for a model parameter; NaN means unset. With autoReset the value is
    // cleared after each frame that used it.
    void setScriptValue(const QString& parameterId, float value, bool autoReset);
    // The finite script values by parameter id.
    SourceParameters parameterValues() const;
    void autoReset();

private:
    struct ScriptParameter
    {
        float scriptValue;
        bool autoReset;
    };
    QPointer<Model> m_model;
    ScriptVizaParameterValues* m_values;
    QHash<QString, ScriptParameter> m_parameters;
    bool m_restricted = false;
};

} // namespace Vexalo::Orvena::Framework
