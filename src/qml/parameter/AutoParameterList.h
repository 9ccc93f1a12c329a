#pragma once
#include "qml/parameter/ControlParameterList.h"

namespace Vexalo::Orvena::Viza::Qml {

// The controls moved by an automatic wave (source "Auto").
class AutoParameterList : public ControlParameterList
{
    Q_OBJECT
public:
    explicit AutoParameterList(ParameterSettingsContext* context, QObject* parent = nullptr);
    ~AutoParameterList() override;

    void append(const QString& ctrlParamId) override;
    void reconnect(const QString& ctrlParamId) override;
    bool match(const QString& keyword) const override;
};

} // namespace Vexalo::Orvena::Viza::Qml
