#include "online/account/NativeAuthFlow.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include "online/account/OidcLogging.h"
#include "online/account/UrlOpener.h"

namespace Vexalo::Orvena::Oidc {

namespace {
constexpr qint64 allowedClockSkewSeconds = 60;
}

NativeAuthFlow::NativeAuthFlow(QNetworkAccessManager* network, const OidcConfig& config, QObject* parent)
    : QObject(parent)
    , config(config)
    , client(network, config)
{
    browserTimer.setSingleShot(true);
    connect(&browserTimer, &QTimer::timeout, this,
            [this] { fail(OidcError::Timeout, QStringLiteral("browser wait timed out")); });
    connect(&redirectReceiver, &LoopbackReceiver::callbackReceived, this, &NativeAuthFlow::onCallback);
    connect(&client, &OidcClient::tokensReceived, this, &NativeAuthFlow::onTokens);
    connect(&client, &OidcClient::failed, this, &NativeAuthFlow::onTokenFailure);
    connect(&client, &OidcClient::signatureChecked, this, &NativeAuthFlow::onSignatureChecked);
}

NativeAuthFlow::~NativeAuthFlow()
{
    // A token reply still in flight must not reach a half-destroyed flow.
    disconnect(&client, nullptr, this, nullptr);
}

QByteArray NativeAuthFlow::randomBytes(int count)
{
    QByteArray bytes;
    bytes.reserve(count);
    QRandomGenerator* generator = QRandomGenerator::system();
    while (bytes.size() < count) {
        const quint32 word = generator->generate();
        for (int i = 0; i < 4 && bytes.size() < count; ++i)
            bytes.append(static_cast<char>((word >> (8 * i)) & 0xff));
    }
    return bytes;
}

QString NativeAuthFlow::randomToken(int byteCount)
{
    return QString::fromLatin1(
        randomBytes(byteCount).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString NativeAuthFlow::codeChallenge(const QString& verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool NativeAuthFlow::begin(bool isInteractive)
{
    if (busy)
        return false;
    busy = true;
    interactive = isInteractive;
    exchanging = false;
    checkingSignature = false;
    ++attempt;
    return true;
}

void NativeAuthFlow::release()
{
    browserTimer.stop();
    redirectReceiver.stop();
    client.abort();
    checkingSignature = false;
    setSignInUrl({});
}

void NativeAuthFlow::setSignInUrl(const QUrl& url)
{
    if (attemptUrl == url)
        return;
    attemptUrl = url;
    emit signInUrlChanged(url);
}

void NativeAuthFlow::fail(OidcError error, const QString& detail)
{
    if (!busy)
        return;
    busy = false;
    release();
    emit failed(error, detail);
}

void NativeAuthFlow::succeed(const TokenSet& tokens)
{
    if (!busy)
        return;
    busy = false;
    release();
    emit succeeded(tokens);
}

void NativeAuthFlow::cancel()
{
    if (!busy)
        return;
    busy = false;
    release();
}

void NativeAuthFlow::signIn()
{
    if (!begin(true)) {
        emit failed(OidcError::Busy, QStringLiteral("sign-in already in progress"));
        return;
    }
    if (config.scope.isEmpty()) {
        fail(OidcError::ConfigInvalid, QStringLiteral("scope is not set"));
        return;
    }
    codeVerifier = randomToken(32);
    const QString challenge = codeChallenge(codeVerifier);
    state = randomToken(16);
    nonce = randomToken(16);
    redirectReceiver.setPageTexts(config.pageTexts);
    if (!redirectReceiver.listen(config.portRangeStart, config.portRangeEnd, config.redirectPath, state)) {
        fail(OidcError::PortUnavailable,
             QStringLiteral("no free loopback port in %1-%2").arg(config.portRangeStart).arg(config.portRangeEnd));
        return;
    }
    redirectUri = redirectReceiver.redirectUri();
    const QUrl url = OidcClient::authorizeUrl(config, redirectUri, challenge, state, nonce);
    qCInfo(lcOidc) << "opening external browser for sign-in, redirect_uri =" << redirectUri;
    setSignInUrl(url);
    browserTimer.start(browserTimeoutMs);
    // A browser that does not open leaves the page to be opened by hand: the attempt waits on.
    openUrl(url, this, [this, opened = attempt](bool ok) {
        if (ok || !busy || attempt != opened || exchanging)
            return;
        qCWarning(lcOidc) << "failed to open default browser for sign-in";
        emit browserLaunchFailed(QStringLiteral("failed to open default browser"));
    });
}

void NativeAuthFlow::onCallback(const QString& code, const QString&, const QString& error)
{
    if (!busy || exchanging)
        return;
    if (!error.isEmpty()) {
        fail(OidcError::AuthCodeMissing, error);
        return;
    }
    if (code.isEmpty()) {
        fail(OidcError::AuthCodeMissing, QStringLiteral("no authorization code in callback"));
        return;
    }
    exchanging = true;
    client.exchangeCode(code, codeVerifier, redirectUri);
}

void NativeAuthFlow::onTokenFailure(const QString& error, bool transient)
{
    fail(transient ? OidcError::Network : OidcError::AuthServerRejected, error);
}

void NativeAuthFlow::onTokens(TokenSet tokens)
{
    if (!busy)
        return;
    if (interactive && tokens.idToken.isEmpty()) {
        fail(OidcError::IdTokenMissing, QStringLiteral("id_token missing in interactive flow"));
        return;
    }
    if (tokens.idToken.isEmpty()) {
        succeed(tokens);
        return;
    }
    const IdTokenClaims claims = OidcClient::decodeIdTokenClaims(tokens.idToken);
    QString error;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (!OidcClient::validateIdToken(claims, config, interactive ? nonce : QString(), now, &error,
                                     allowedClockSkewSeconds)) {
        fail(OidcError::IdTokenInvalid, error);
        return;
    }
    tokens.issuedAt = claims.iat;
    // The claims are only worth what the signature says about who wrote them.
    checkedTokens = tokens;
    checkingSignature = true;
    client.checkSignature(tokens.idToken);
}

void NativeAuthFlow::onSignatureChecked(const QString& error, bool transient)
{
    if (!busy || !checkingSignature)
        return;
    checkingSignature = false;
    if (!error.isEmpty()) {
        fail(transient ? OidcError::Network : OidcError::IdTokenInvalid, error);
        return;
    }
    succeed(checkedTokens);
}

void NativeAuthFlow::refresh(const QString& refreshToken)
{
    if (refreshToken.isEmpty()) {
        emit failed(OidcError::NoRefreshToken, QStringLiteral("no refresh_token"));
        return;
    }
    if (!begin(false)) {
        emit failed(OidcError::Busy, QStringLiteral("auth already in progress"));
        return;
    }
    client.refresh(refreshToken);
}

void NativeAuthFlow::revoke(const QString& refreshToken)
{
    if (refreshToken.isEmpty())
        return;
    client.revoke(refreshToken);
}

void NativeAuthFlow::logoutInBrowser(const QString& idTokenHint, const QString& postLogoutRedirectUri)
{
    const QUrl url = OidcClient::logoutUrl(config, idTokenHint, postLogoutRedirectUri);
    qCInfo(lcOidc) << "opening external browser for logout";
    openUrl(url, this, [](bool opened) {
        if (!opened)
            qCWarning(lcOidc) << "failed to open default browser for logout";
    });
}

} // namespace Vexalo::Orvena::Oidc
