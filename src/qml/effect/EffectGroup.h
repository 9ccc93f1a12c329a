#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza::Qml {

// A group of effect layers with a switch of its own: a target's colour correction or its list
// of shader layers. Its id names it to plug-ins and scripts, unique in the process.
class EffectGroup : public QObject
{
    Q_OBJECT
public:
    explicit EffectGroup(QObject* parent = nullptr);
    ~EffectGroup() override;

    quint64 groupId() const;
    virtual bool enabled() const;
    // The base only stores the switch; the groups pass it on to their layers.
    virtual void setEnabled(bool on);

protected:
    bool switchedOn = false;

private:
    quint64 id;
};

} // namespace Vexalo::Orvena::Viza::Qml
