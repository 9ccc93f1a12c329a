#pragma once
#include <memory>

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QString>

#include "HttpServer.h"
#include "TokenSigner.h"

// What the stand-in answers; every field is a command-line switch of the same name and can be
// changed while it runs through "/_stub/set?name=value".
struct StubSwitches
{
    QString clientId = QStringLiteral("orvena-live-app");
    int tokenDelayMs = 0;
    int tokenStatus = 0;        // an error status forced on every token request; 0: none
    bool noRefreshToken = false;
    bool noIdToken = false;
    QString badClaim;   // aud, azp, exp, iss or nonce: that claim of every id_token is wrong;
                        // signature: signed by a key it does not publish; unsigned: "alg":"none"
    int signingKey = 1; // the generation of the signing key: a new one replaces the published key
    int jwksStatus = 0; // an error status forced on the discovery document and the key set; 0: none
    QString redirectTo; // every request is redirected (307) to the same path under this base URL
    int expiresIn = 3600;
    int refreshTokenBytes = 32; // random bytes behind each refresh token (base64url-encoded)
    bool rotateRefreshToken = false; // each refresh answers with a new refresh token (old ones stay good)
    int accountStatus = 200;
    int accountDelayMs = 0;
    QString accountName = QStringLiteral("Aki");
    qint64 accountUid = 4711;
    int accountPlanId = 2;
    QString accountBody;        // sent instead of the document when set
    bool accountAnyToken = false; // any bearer token passes (tokens of another sign-in server)
    int storageStatus = 200;
    int storageDelayMs = 0;
    QString storageKey;         // required of every upload and remove when set
    QString storageBody;        // sent instead of the JSON answer of an upload or remove when set
    // The k-th upload or object download (from 0) waits this many ms times (21 - k), none from
    // the 21st on: up to 21 requests sent together are answered last first.
    int storageReverseMs = 0;
    // Uploads and object downloads (counted together from 1) answered with status 500.
    QList<int> storageFailRequests;
    QString versionStatus = QStringLiteral("stable");
    QString versionMessage;
    QString versionDate = QStringLiteral("2024-01-01");
    int versionHttpStatus = 200;
    int versionDelayMs = 0;
    // The voice data archive, served from this file at the storage path of the program's voice
    // data; with an error status forced (0: none), held back, or cut off halfway.
    QString voiceDataFile;
    int voiceDataStatus = 0;
    int voiceDataDelayMs = 0;
    bool voiceDataTruncated = false;
    // The speech model archive: its file, an error status, and a reply that stalls after its headers.
    QString sttModelFile;
    int sttModelStatus = 0;
    bool sttModelStall = false;
    // Where the refresh tokens it issued and revoked are kept across its runs (none when
    // empty), so that a program signed in against an earlier run signs in silently again.
    QString grantsFile;
    // The official content catalogue: a folder laid out as the content server is (info/version.json
    // and the other info files, models/<package>.zip, backgrounds/<file>, ...), served under
    // /content/. Empty: no catalogue (404).
    QString content;
    // Fault switches of the catalogue, each a comma-separated list of paths under /content/
    // (such as "info/version.json"): a status forced per path ("path=503,..."), a reply that
    // stalls after its headers, a body cut off in the middle.
    QString contentStatus;
    int contentDelayMs = 0;
    QString contentStall;
    QString contentTruncate;
    // The release-notes pages ("manual/history/", "en/manual/history/"): "changed" moves the
    // Windows heading to another level, "two" gives two Windows sections; a status forced on
    // both (0: none, such as 404).
    QString history;
    int historyStatus = 0;
    // The model market's search ("/v2/items"): how many pages each keyword has (4 items a page),
    // a status forced on every search (0: none, such as 404 or 500), a body sent instead of the
    // JSON answer (such as one that is no JSON), an answer held back, and one that stalls.
    int marketPages = 3;
    int marketStatus = 0;
    QString marketBody;
    int marketDelayMs = 0;
    bool marketStall = false;

    // Applies one switch by name; false for an unknown name or a bad value.
    bool set(const QString& name, const QString& value);
};

// The maker's services as the program sees them, on one loopback port.
class StubServices
{
public:
    explicit StubServices(StubSwitches switches);
    HttpResponse handle(const HttpRequest& request);
    void setPort(quint16 port) { ownPort = port; }
    StubSwitches& switches() { return config; }

private:
    QString base() const;
    HttpResponse authorize(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse revocation(const HttpRequest& request);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse account(const HttpRequest& request);
    HttpResponse storage(const HttpRequest& request);
    HttpResponse object(const HttpRequest& request);
    HttpResponse info(const HttpRequest& request);
    HttpResponse voiceData();
    HttpResponse sttModel();
    HttpResponse content(const HttpRequest& request);
    HttpResponse releaseNotes(bool japanese) const;
    HttpResponse marketItems(const HttpRequest& request) const;
    HttpResponse marketThumbnail() const;
    HttpResponse control(const HttpRequest& request);
    // Applies the order and failure switches to the next upload or object download.
    HttpResponse storageTransfer(HttpResponse response);
    QByteArray issueTokens(const QString& nonce, bool withRefreshToken, QString refreshToken);
    QByteArray idToken(const QString& nonce);
    HttpResponse discovery();
    HttpResponse keys();
    const TokenSigner& signer();
    void rememberGrant(const char* kind, const QString& token) const;

    struct Grant
    {
        QString clientId;
        QString redirectUri;
        QString challenge;
        QString nonce;
    };

    StubSwitches config;
    quint16 ownPort = 0;
    QHash<QString, Grant> codes;
    QSet<QString> refreshTokens;
    QSet<QString> revoked;
    QSet<QString> accessTokens;
    QMap<QString, QByteArray> objects;
    // Uploads and object downloads seen, for the storage's order and failure switches.
    int storageRequests = 0;
    QJsonArray log;
    std::unique_ptr<TokenSigner> signingKey;
    std::unique_ptr<TokenSigner> strangerKey;
};
