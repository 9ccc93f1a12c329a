#include "online/account/AccountInfo.h"

#include <cmath>
#include <limits>

#include <QJsonDocument>
#include <QJsonObject>

namespace Vexalo::Orvena::Viza {

AccountInfo AccountInfo::fromJson(const QByteArray& accountJson)
{
    AccountInfo info;
    if (accountJson.isEmpty())
        return info;
    const QJsonDocument document = QJsonDocument::fromJson(accountJson);
    if (!document.isObject())
        return info;
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(QLatin1String("name"));
    if (name.isString())
        info.userName = name.toString();
    const QJsonValue uid = object.value(QLatin1String("uid"));
    if (uid.isDouble()) {
        const double number = uid.toDouble();
        // Only a whole number that fits 64 bits is an id; anything else is written as 0.
        const bool whole = std::trunc(number) == number && std::fabs(number) < 9.2e18;
        info.userId = QString::number(whole ? static_cast<qint64>(number) : qint64(0));
    }
    const QJsonValue plan = object.value(QLatin1String("planId"));
    if (plan.isDouble()) {
        const double number = plan.toDouble();
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            info.planId = static_cast<int>(number);
    }
    return info;
}

} // namespace Vexalo::Orvena::Viza
