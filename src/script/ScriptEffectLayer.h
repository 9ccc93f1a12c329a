#pragma once
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Vexalo::Orvena::Framework {

class AbstractScriptEffect;

// A handle on one position of an effect's shader layers: it speaks for whatever layer holds that
// position at each use, and for none beyond the last.
class ScriptEffectLayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList parameterIds READ parameterIds CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    // The effect is also the parent.
    ScriptEffectLayer(AbstractScriptEffect* effect, int index);
    ~ScriptEffectLayer() override;

    QStringList parameterIds() const;
    int index() const { return m_index; }
    bool enabled() const;
    void setEnabled(bool value);

    Q_INVOKABLE bool setParameter(const QString& parameterId, const QJsonValue& value);
    Q_INVOKABLE QVariant parameter(const QString& parameterId) const;

signals:
    void enabledChanged(bool value);

protected:
    bool event(QEvent* event) override;

private:
    QPointer<AbstractScriptEffect> m_effect;
    const int m_index;
};

} // namespace Vexalo::Orvena::Framework
