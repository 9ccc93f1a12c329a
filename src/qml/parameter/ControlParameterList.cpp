#include "qml/ControlParameterList.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {
ControlParameterList::Registry liveLists;
} // namespace

ControlParameterList::ControlParameterList(const QString& sourceId, QObject* parent)
    : QAbstractListModel(parent)
    , m_sourceId(sourceId)
{
    liveLists[m_sourceId].append(this);
}

ControlParameterList::~ControlParameterList()
{
    // The guards are cleared only after this destructor, so the list finds itself by address.
    const auto found = liveLists.find(m_sourceId);
    if (found == liveLists.end())
        return;
    found->removeIf([this](const QPointer<ControlParameterList>& list) { return list.data() == this; });
    if (found->isEmpty())
        liveLists.erase(found);
}

int ControlParameterList::rowCount(const QModelIndex&) const
{
    return 0;
}

QVariant ControlParameterList::data(const QModelIndex&, int) const
{
    return {};
}

const ControlParameterList::Registry& ControlParameterList::registry()
{
    return liveLists;
}

} // namespace Vexalo::Orvena::Viza::Qml
