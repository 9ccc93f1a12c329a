#include "output/SyphonManager.h"

#include <QQuickItem>
#include <QStringList>

namespace Vexalo::Orvena::Syphon {

Manager::Manager(QObject* parent)
    : QObject(parent)
{
}

Manager::~Manager() = default;

bool Manager::isAvailable()
{
    return false;
}

bool Manager::enabled() const
{
    return false;
}

void Manager::setEnabled(bool on)
{
    Q_UNUSED(on);
}

bool Manager::addSender(const QString& name, QQuickItem* item)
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
