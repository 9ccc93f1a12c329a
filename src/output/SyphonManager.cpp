#include "output/SyphonManager.h"

#include <QStringList>

namespace Vexalo::Orvena::Syphon {

Manager::Manager(QObject* parent)
    : QObject(parent)
{
}

Manager::~Manager() = default;

void Manager::setEnabled(bool on)
{
    Q_UNUSED(on);
}

bool Manager::isEnabled() const
{
    return false;
}

bool Manager::addCaptureItem(QObject* item, const QString& name)
{
    senders.removeIf([](const Sender& sender) { return !sender.item; });
    if (item)
        senders.append({item, name});
    return true;
}

QStringList Manager::captureItemNames() const
{
    QStringList names;
    for (const Sender& sender : senders)
        if (sender.item)
            names.append(sender.name);
    return names;
}

} // namespace Vexalo::Orvena::Syphon
