#pragma once
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "online/account/OidcConfig.h"
#include "online/account/TokenSet.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza::Http {
class Request;
}

namespace Vexalo::Orvena::Oidc {

// The id_token payload, decoded; its signature is checked apart (checkSignature).
struct IdTokenClaims
{
    qint64 iat = 0;
    qint64 exp = 0;
    QString iss;
    QStringList aud;
    QString azp;
    QString nonce;
    bool decoded = false;
};

// Speaks to the sign-in server: the browser's authorization and logout URLs, the token and
// revocation requests, and the id_token's claims.
class OidcClient : public QObject
{
    Q_OBJECT
public:
    OidcClient(QNetworkAccessManager* network, const OidcConfig& config, QObject* parent = nullptr);
    ~OidcClient() override;

    static QUrl authorizeUrl(const OidcConfig& config, const QString& redirectUri, const QString& codeChallenge,
                             const QString& state, const QString& nonce);
    static QUrl logoutUrl(const OidcConfig& config, const QString& idTokenHint, const QString& postLogoutRedirectUri);
    static IdTokenClaims decodeIdTokenClaims(const QString& idToken);
    static bool validateIdToken(const IdTokenClaims& claims, const OidcConfig& config, const QString& expectedNonce,
                                qint64 nowSeconds, QString* error, qint64 allowedSkewSeconds);
    static TokenSet parseTokenResponse(const QByteArray& body, QString* error);
    // The form body of a token or revocation request, as it is posted.
    static QByteArray encodeForm(const QList<std::pair<QString, QString>>& fields);

    void exchangeCode(const QString& code, const QString& codeVerifier, const QString& redirectUri);
    void refresh(const QString& refreshToken);
    void revoke(const QString& token);
    // Also drops a signature check that waits for the server's keys, without a signal.
    void abort();

    // Checks the id_token's signature against the sign-in server's keys (its JWK set, named by
    // its discovery document and kept once read; read again when no key of it fits a token).
    // Answered by signatureChecked, at once when the keys are known.
    void checkSignature(const QString& idToken);

signals:
    void tokensReceived(Vexalo::Orvena::Oidc::TokenSet tokens);
    void failed(QString error, bool transient);
    void revokeFinished(bool ok);
    // `error` is empty for a valid signature; `transient` when the keys could not be fetched.
    void signatureChecked(QString error, bool transient);

private:
    QString endpoint(const char* path) const;
    void postTokenRequest(const QList<std::pair<QString, QString>>& fields);
    void handleTokenReply(Viza::Http::Request* reply);
    void fetchKeys(const QUrl& url, bool isDiscovery);
    void handleKeyReply(Viza::Http::Request* reply, bool isDiscovery);
    void finishSignatureCheck(bool keysAreFresh);

    OidcConfig config;
    QPointer<QNetworkAccessManager> networkManager;
    QPointer<Viza::Http::Request> pendingReply;
    QPointer<Viza::Http::Request> pendingKeyReply;
    QString tokenToCheck;
    QJsonArray signingKeys;
};

} // namespace Vexalo::Orvena::Oidc
