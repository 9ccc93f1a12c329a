#include "app/Clipboard.h"

namespace Vexalo::Orvena::Viza {

Clipboard::Clipboard(QObject* parent)
    : QObject(parent)
{
}

Clipboard::~Clipboard() = default;

QByteArray Clipboard::vizaJson() const
{
    return stored;
}

void Clipboard::setVizaJson(const QByteArray& json)
{
    if (json == stored)
        return;
    stored = json;
    emit vizaJsonChanged();
}

} // namespace Vexalo::Orvena::Viza
