#pragma once
#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Viza {

// A model to send to a phone: its display name, the local model file that names the transfer
// in every result, and the archive of its files.
struct ModelTransferRequest
{
    QString name;
    QString modelPath;
    QByteArray data;
};

} // namespace Vexalo::Orvena::Viza
