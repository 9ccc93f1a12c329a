#include "qml/parameter/AutoParameterList.h"

#include "core/model/Model.h"
#include "qml/parameter/QmlBoundary.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

AutoParameterList::AutoParameterList(ParameterSettingsContext* context, QObject* parent)
    : ControlParameterList(QStringLiteral("Auto"), context, parent)
{
}

AutoParameterList::~AutoParameterList() = default;

void AutoParameterList::append(const QString& ctrlParamId)
{
    atBoundary("AutoParameterList::append", [&] {
        ControlParameter* control = chosenControl(ctrlParamId, {QStringLiteral("[E301]Failed to append(auto)."),
                                                                QStringLiteral("[E301]Failed to append(auto). Invalid parameter.")});
        if (!control)
            return;
        insertConnection(control, [&] {
            model()->addAutomationConnection(control->controlId(), control->minimumValue(), control->maximumValue());
        });
    });
}

void AutoParameterList::reconnect(const QString& ctrlParamId)
{
    atBoundary("AutoParameterList::reconnect", [&] {
        QPointer<ControlParameter> control =
            chosenControl(ctrlParamId, {QStringLiteral("[E301]Failed to reconnect(auto)."),
                                        QStringLiteral("[E301]Failed to reconnect(auto). Invalid parameter.")});
        if (!control)
            return;
        if (!removeFromOtherLists(control)) {
            refuse(QStringLiteral("[E301]Failed to reconnect(auto). Can not remove"));
            return;
        }
        if (!control || !model())
            return;
        insertConnection(control, [&] {
            model()->addAutomationConnection(control->controlId(), control->minimumValue(), control->maximumValue());
        });
    });
}

bool AutoParameterList::match(const QString&) const
{
    return true;
}

} // namespace Vexalo::Orvena::Viza::Qml
