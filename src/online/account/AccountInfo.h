#pragma once
#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Viza {

// What the program keeps of an account document.
struct AccountInfo
{
    QString userName;
    QString userId;
    int planId = -1;

    // Anything that is not a JSON object gives the empty record.
    static AccountInfo fromJson(const QByteArray& accountJson);
};

} // namespace Vexalo::Orvena::Viza
