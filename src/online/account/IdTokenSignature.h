#pragma once
#include <QJsonArray>
#include <QString>

namespace Vexalo::Orvena::Oidc {

// What the signature of an id_token says about who issued it.
enum class SignatureCheck {
    Valid,      // made by one of the keys
    Invalid,    // not made by any key that fits, or not signed at all
    UnknownKey, // no key of the set fits the token: the set may be older than the token
};

struct SignatureResult
{
    SignatureCheck check = SignatureCheck::Invalid;
    QString error; // empty when valid
};

// Checks the JWS signature of an id_token (compact form) against the keys of the sign-in
// server's JWK set ("keys" of its jwks_uri document). RSA (RS256/384/512, PS256/384/512), EC
// (ES256/384/512) and EdDSA keys are understood; an unsigned token ("alg":"none") and symmetric
// algorithms, which a public client could not check, are refused.
SignatureResult verifyIdTokenSignature(const QString& idToken, const QJsonArray& keys);

} // namespace Vexalo::Orvena::Oidc
