#pragma once
#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Oidc {

// What the token endpoint answered for one successful request.
struct TokenSet
{
    QString accessToken;
    QString refreshToken;
    QString idToken;
    QString tokenType;
    QString scope;
    qint64 expiresIn = 0;
    // The validated id_token's "iat"; 0 when no id_token was validated.
    qint64 issuedAt = 0;
    QDateTime receivedAt;
};

} // namespace Vexalo::Orvena::Oidc

Q_DECLARE_METATYPE(Vexalo::Orvena::Oidc::TokenSet)
