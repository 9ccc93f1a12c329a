#include "online/account/OidcClient.h"

#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "online/account/IdTokenSignature.h"
#include "online/account/OidcLogging.h"
#include "online/account/SecureEndpoint.h"
#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::Oidc {

namespace Http = Viza::Http;

namespace {

constexpr std::chrono::milliseconds transferTimeout{15000};

// Token answers, discovery documents and key sets are small JSON documents. Every request of the
// sign-in carries a code, a token or decides which tokens are taken: it stays with the sign-in
// server, a redirect to another server ends it (a 307 would repeat a form's body there).
Http::Request::Options signInOptions()
{
    Http::Request::Options options;
    options.kind = Http::Kind::Json;
    options.inactivity = transferTimeout;
    options.sameOrigin = true;
    return options;
}

// A failure that may pass: the server was away, busy or failing, or the line was.
bool isTransient(const Http::Request& reply)
{
    const int status = reply.status();
    return reply.isNetworkFailure() || reply.failure() == Http::Failure::Aborted || status == 0 || status == 408 ||
           status == 429 || status >= 500;
}

qint64 cutToInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = std::trunc(value.toDouble());
    // A claim beyond 64 bits would overflow the conversion; such a token is no token of ours.
    if (!(std::fabs(number) < 9.2e18))
        return number > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

QString stringMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

OidcClient::OidcClient(QNetworkAccessManager* network, const OidcConfig& config, QObject* parent)
    : QObject(parent)
    , config(config)
    , networkManager(network)
{
}

OidcClient::~OidcClient() = default;

QString OidcClient::endpoint(const char* path) const
{
    return trimTrailingSlashes(config.issuer) + QLatin1String(path);
}

QUrl OidcClient::authorizeUrl(const OidcConfig& config, const QString& redirectUri, const QString& codeChallenge,
                              const QString& state, const QString& nonce)
{
    QUrl url(trimTrailingSlashes(config.issuer) + QLatin1String("/connect/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), config.clientId);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("scope"), config.scope);
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge);
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), state);
    if (!nonce.isEmpty())
        query.addQueryItem(QStringLiteral("nonce"), nonce);
    url.setQuery(query);
    return url;
}

QUrl OidcClient::logoutUrl(const OidcConfig& config, const QString& idTokenHint, const QString& postLogoutRedirectUri)
{
    QUrl url(trimTrailingSlashes(config.issuer) + QLatin1String("/connect/logout"));
    QUrlQuery query;
    if (!idTokenHint.isEmpty())
        query.addQueryItem(QStringLiteral("id_token_hint"), idTokenHint);
    if (!postLogoutRedirectUri.isEmpty()) {
        query.addQueryItem(QStringLiteral("post_logout_redirect_uri"), postLogoutRedirectUri);
        query.addQueryItem(QStringLiteral("client_id"), config.clientId);
    }
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

QByteArray OidcClient::encodeForm(const QList<std::pair<QString, QString>>& fields)
{
    // Every byte outside the unreserved set is percent-encoded, a plus sign included, so a
    // server that reads '+' as a space still gets the value unchanged.
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

IdTokenClaims OidcClient::decodeIdTokenClaims(const QString& idToken)
{
    IdTokenClaims claims;
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return claims;
    const QByteArray payload = QByteArray::fromBase64(parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject())
        return claims;
    const QJsonObject object = document.object();
    claims.decoded = true;
    claims.iat = cutToInteger(object.value(QLatin1String("iat")));
    claims.exp = cutToInteger(object.value(QLatin1String("exp")));
    claims.iss = stringMember(object, "iss");
    claims.azp = stringMember(object, "azp");
    claims.nonce = stringMember(object, "nonce");
    const QJsonValue aud = object.value(QLatin1String("aud"));
    if (aud.isString()) {
        claims.aud.append(aud.toString());
    } else if (aud.isArray()) {
        for (const QJsonValue& entry : aud.toArray()) {
            if (entry.isString() && !entry.toString().isEmpty())
                claims.aud.append(entry.toString());
        }
    }
    return claims;
}

bool OidcClient::validateIdToken(const IdTokenClaims& claims, const OidcConfig& config, const QString& expectedNonce,
                                 qint64 nowSeconds, QString* error, qint64 allowedSkewSeconds)
{
    auto reject = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!claims.decoded)
        return reject(QStringLiteral("failed to decode id_token payload"));
    if (!expectedNonce.isEmpty() && claims.nonce != expectedNonce)
        return reject(QStringLiteral("nonce mismatch"));
    const QString expectedIssuer =
        config.expectedIssuer.isEmpty() ? trimTrailingSlashes(config.issuer) : config.expectedIssuer;
    if (trimTrailingSlashes(claims.iss) != trimTrailingSlashes(expectedIssuer))
        return reject(QStringLiteral("iss mismatch (actual: %1 / expected: %2)").arg(claims.iss, expectedIssuer));
    if (!claims.aud.contains(config.clientId))
        return reject(QStringLiteral("aud does not contain client_id"));
    for (const QString& audience : claims.aud) {
        if (audience != config.clientId)
            return reject(QStringLiteral("aud contains an untrusted audience"));
    }
    if (!(claims.aud.size() <= 1 && claims.azp.isEmpty()) && claims.azp != config.clientId)
        return reject(QStringLiteral("azp does not match client_id"));
    if (claims.exp <= 0)
        return reject(QStringLiteral("exp claim is missing"));
    if (nowSeconds - allowedSkewSeconds >= claims.exp)
        return reject(QStringLiteral("id_token has expired"));
    return true;
}

TokenSet OidcClient::parseTokenResponse(const QByteArray& body, QString* error)
{
    TokenSet tokens;
    QString text;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        text = QStringLiteral("token endpoint response parse error");
    } else {
        const QJsonObject object = document.object();
        if (object.contains(QLatin1String("error"))) {
            text = object.value(QLatin1String("error")).toVariant().toString();
            const QString description = object.value(QLatin1String("error_description")).toVariant().toString();
            if (!description.isEmpty())
                text += QLatin1String(": ") + description;
        } else {
            tokens.accessToken = stringMember(object, "access_token");
            tokens.refreshToken = stringMember(object, "refresh_token");
            tokens.idToken = stringMember(object, "id_token");
            tokens.tokenType = stringMember(object, "token_type");
            tokens.scope = stringMember(object, "scope");
            tokens.expiresIn = cutToInteger(object.value(QLatin1String("expires_in")));
            if (tokens.accessToken.isEmpty())
                text = QStringLiteral("token endpoint response missing access_token");
        }
    }
    if (error)
        *error = text;
    return tokens;
}

void OidcClient::exchangeCode(const QString& code, const QString& codeVerifier, const QString& redirectUri)
{
    postTokenRequest({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                      {QStringLiteral("code"), code},
                      {QStringLiteral("redirect_uri"), redirectUri},
                      {QStringLiteral("client_id"), config.clientId},
                      {QStringLiteral("code_verifier"), codeVerifier}});
}

void OidcClient::refresh(const QString& refreshToken)
{
    postTokenRequest({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                      {QStringLiteral("refresh_token"), refreshToken},
                      {QStringLiteral("client_id"), config.clientId}});
}

static QNetworkRequest formRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return request;
}

void OidcClient::postTokenRequest(const QList<std::pair<QString, QString>>& fields)
{
    if (Http::Request* previous = pendingReply.data()) {
        // The superseded request reports nothing: its completion no longer matches.
        pendingReply.clear();
        previous->abort();
    }
    // The form carries codes and refresh tokens, which only a channel that proves who the
    // server is may take.
    const QUrl url(endpoint("/connect/token"));
    QNetworkAccessManager* network = networkManager.data();
    if (!network || !Viza::isSecureEndpoint(url)) {
        const QString text = network ? QStringLiteral("sign-in server is not reached over https")
                                     : QStringLiteral("network access manager is gone");
        qCWarning(lcOidc) << "token request failed:" << text;
        emit failed(text, network == nullptr);
        return;
    }
    Http::Request* reply = Http::Request::post(network, formRequest(url), encodeForm(fields), signInOptions(), this);
    pendingReply = reply;
    connect(reply, &Http::Request::finished, this, [this, reply] { handleTokenReply(reply); });
}

void OidcClient::handleTokenReply(Http::Request* reply)
{
    if (reply != pendingReply.data())
        return;
    pendingReply.clear();
    QString error;
    // An error answer keeps its body, which names the OAuth error.
    TokenSet tokens = parseTokenResponse(reply->body(), &error);
    if (reply->succeeded() && error.isEmpty() && !tokens.accessToken.isEmpty()) {
        tokens.receivedAt = QDateTime::currentDateTimeUtc();
        emit tokensReceived(tokens);
        return;
    }
    if ((error.isEmpty() || error == QLatin1String("token endpoint response parse error")) && !reply->succeeded())
        error = reply->errorString();
    const int status = reply->status();
    const bool transient = isTransient(*reply);
    qCWarning(lcOidc) << "token request failed:" << error << "status:" << status << "transient:" << transient;
    if (error.isEmpty())
        error = QStringLiteral("token request failed");
    emit failed(error, transient);
}

void OidcClient::revoke(const QString& token)
{
    const QUrl url(endpoint("/connect/revocation"));
    QNetworkAccessManager* network = networkManager.data();
    if (!network || !Viza::isSecureEndpoint(url)) {
        qCWarning(lcOidc) << "revoke failed:" << (network ? "sign-in server is not reached over https"
                                                            : "network access manager is gone");
        emit revokeFinished(false);
        return;
    }
    Http::Request* reply =
        Http::Request::post(network, formRequest(url),
                            encodeForm({{QStringLiteral("token"), token},
                                        {QStringLiteral("token_type_hint"), QStringLiteral("refresh_token")},
                                        {QStringLiteral("client_id"), config.clientId}}),
                            signInOptions(), this);
    connect(reply, &Http::Request::finished, this, [this, reply] {
        const bool ok = reply->succeeded();
        if (!ok)
            qCWarning(lcOidc) << "revoke failed:" << reply->errorString();
        emit revokeFinished(ok);
    });
}

void OidcClient::abort()
{
    if (Http::Request* keys = pendingKeyReply.data()) {
        pendingKeyReply.clear();
        keys->abort();
    }
    tokenToCheck.clear();
    if (Http::Request* reply = pendingReply.data())
        reply->abort();
}

void OidcClient::checkSignature(const QString& idToken)
{
    if (Http::Request* previous = pendingKeyReply.data()) {
        pendingKeyReply.clear();
        previous->abort();
    }
    tokenToCheck = idToken;
    if (!signingKeys.isEmpty()) {
        const SignatureResult result = verifyIdTokenSignature(idToken, signingKeys);
        if (result.check != SignatureCheck::UnknownKey) {
            tokenToCheck.clear();
            emit signatureChecked(result.error, false);
            return;
        }
    }
    // The keys are not known yet, or the server has signed with a newer one.
    fetchKeys(QUrl(endpoint("/.well-known/openid-configuration")), true);
}

void OidcClient::fetchKeys(const QUrl& url, bool isDiscovery)
{
    QNetworkAccessManager* network = networkManager.data();
    if (!network || !Viza::isSecureEndpoint(url)) {
        const QString text = network ? QStringLiteral("sign-in server keys are not reached over https: %1")
                                           .arg(url.toString(QUrl::RemoveQuery))
                                     : QStringLiteral("network access manager is gone");
        qCWarning(lcOidc) << "signing keys request failed:" << text;
        tokenToCheck.clear();
        emit signatureChecked(text, network == nullptr);
        return;
    }
    // The keys decide which tokens are taken: they come from the sign-in server itself.
    Http::Request* reply = Http::Request::get(network, QNetworkRequest(url), signInOptions(), this);
    pendingKeyReply = reply;
    connect(reply, &Http::Request::finished, this, [this, reply, isDiscovery] { handleKeyReply(reply, isDiscovery); });
}

void OidcClient::handleKeyReply(Http::Request* reply, bool isDiscovery)
{
    if (reply != pendingKeyReply.data())
        return;
    pendingKeyReply.clear();
    auto fail = [this](const QString& text, bool transient) {
        qCWarning(lcOidc) << "signing keys request failed:" << text << "transient:" << transient;
        tokenToCheck.clear();
        emit signatureChecked(text, transient);
    };
    if (!reply->succeeded()) {
        fail(QStringLiteral("signing keys are not available: %1").arg(reply->errorString()), isTransient(*reply));
        return;
    }
    const QJsonObject document = QJsonDocument::fromJson(reply->body()).object();
    if (isDiscovery) {
        const QUrl keysUrl(stringMember(document, "jwks_uri"));
        if (!keysUrl.isValid() || keysUrl.isRelative()) {
            fail(QStringLiteral("the discovery document names no jwks_uri"), false);
            return;
        }
        fetchKeys(keysUrl, false);
        return;
    }
    const QJsonValue keys = document.value(QLatin1String("keys"));
    if (!keys.isArray()) {
        fail(QStringLiteral("the sign-in server's key set holds no keys"), false);
        return;
    }
    signingKeys = keys.toArray();
    const SignatureResult result = verifyIdTokenSignature(tokenToCheck, signingKeys);
    tokenToCheck.clear();
    emit signatureChecked(result.error, false);
}

} // namespace Vexalo::Orvena::Oidc
