#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "online/account/LoopbackReceiver.h"
#include "online/account/OidcClient.h"
#include "online/account/OidcConfig.h"
#include "online/account/TokenSet.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Oidc {

// Signs the user in through the system browser with the authorization-code flow for native
// applications (PKCE S256, state and nonce, a loopback redirect), refreshes tokens silently,
// revokes a refresh token and opens the server's logout page.
class NativeAuthFlow : public QObject
{
    Q_OBJECT
public:
    NativeAuthFlow(QNetworkAccessManager* network, const OidcConfig& config, QObject* parent = nullptr);
    ~NativeAuthFlow() override;

    void signIn();
    void refresh(const QString& refreshToken);
    void revoke(const QString& refreshToken);
    void logoutInBrowser(const QString& idTokenHint, const QString& postLogoutRedirectUri);
    void cancel();

    // Its owner replaces the page texts before every sign-in.
    void setPageTexts(const CallbackPageTexts& texts) { config.pageTexts = texts; }
    const OidcConfig& configuration() const { return config; }
    bool isBusy() const { return busy; }
    // The sign-in page of the running browser sign-in, for a browser of the user's own when the
    // default one does not open; empty when no browser sign-in runs.
    QUrl signInUrl() const { return attemptUrl; }
    // How long one interactive attempt may take, from opening the browser to the tokens.
    void setBrowserTimeoutMs(int ms) { browserTimeoutMs = ms; }
    OidcClient& tokenClient() { return client; }
    LoopbackReceiver& receiver() { return redirectReceiver; }

    static QByteArray randomBytes(int count);
    static QString randomToken(int byteCount);
    static QString codeChallenge(const QString& codeVerifier);

signals:
    void succeeded(Vexalo::Orvena::Oidc::TokenSet tokens);
    void failed(Vexalo::Orvena::Oidc::OidcError error, QString detail);
    // No browser took the sign-in page. The attempt goes on: the page can still be opened by
    // hand (signInUrl) until the attempt times out.
    void browserLaunchFailed(QString detail);
    void signInUrlChanged(QUrl url);

private:
    bool begin(bool interactive);
    void fail(OidcError error, const QString& detail);
    void succeed(const TokenSet& tokens);
    void release();
    void onCallback(const QString& code, const QString& state, const QString& error);
    void onTokens(TokenSet tokens);
    void onTokenFailure(const QString& error, bool transient);
    void onSignatureChecked(const QString& error, bool transient);
    void setSignInUrl(const QUrl& url);

    OidcConfig config;
    OidcClient client;
    LoopbackReceiver redirectReceiver;
    QTimer browserTimer;
    int browserTimeoutMs = 300000;
    bool busy = false;
    bool interactive = false;
    bool exchanging = false;
    // The tokens wait for the id_token's signature to be checked.
    bool checkingSignature = false;
    TokenSet checkedTokens;
    // Tells the browser's answer of one attempt from that of a later one.
    quint64 attempt = 0;
    QUrl attemptUrl;
    QString state;
    QString codeVerifier;
    QString nonce;
    QString redirectUri;
};

} // namespace Vexalo::Orvena::Oidc
