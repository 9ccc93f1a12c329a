#pragma once
#include <memory>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A signing key of the stand-in: an EC P-256 key made when it is first needed, which signs
// id_tokens with ES256 and is published as one entry of the JWK set.
class TokenSigner
{
public:
    explicit TokenSigner(QString keyId);
    ~TokenSigner();
    TokenSigner(const TokenSigner&) = delete;
    TokenSigner& operator=(const TokenSigner&) = delete;

    const QString& keyId() const { return kid; }
    QJsonObject publicJwk() const;
    // The JWS signature (r and s side by side) of the signing input.
    QByteArray sign(const QByteArray& signingInput) const;

private:
    struct Key;
    QString kid;
    std::unique_ptr<Key> key;
};
