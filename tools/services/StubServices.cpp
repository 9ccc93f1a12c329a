#include "StubServices.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {

QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& byte : raw)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

HttpResponse json(int status, const QJsonObject& object)
{
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

HttpResponse oauthError(int status, const QString& error, const QString& description)
{
    return json(status, {{QStringLiteral("error"), error}, {QStringLiteral("error_description"), description}});
}

HttpResponse page(int status, const QByteArray& text)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<!doctype html><html><body><p>" + text + "</p></body></html>";
    return response;
}

// A form body: '+' is a space, as browsers and form encoders write it.
QUrlQuery formOf(const QByteArray& body)
{
    QByteArray spaced = body;
    spaced.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(spaced));
}

QString field(const QUrlQuery& query, const char* name)
{
    return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

bool isLoopbackRedirect(const QString& uri)
{
    const QUrl url(uri);
    return url.isValid() && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1")
        && url.path() == QLatin1String("/callback") && !url.hasQuery();
}

// The named parts of a multipart/form-data body.
QHash<QByteArray, QByteArray> multipartFields(const HttpRequest& request)
{
    QHash<QByteArray, QByteArray> fields;
    const QByteArray type = request.headers.value("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return fields;
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = request.body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (request.body.mid(position, 2) == "--")
            break;
        position += 2;
        const qsizetype headerEnd = request.body.indexOf("\r\n\r\n", position);
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, position);
        if (headerEnd < 0 || next < 0 || headerEnd > next)
            break;
        const QByteArray headers = request.body.mid(position, headerEnd - position);
        const qsizetype nameAt = headers.indexOf("name=\"");
        if (nameAt >= 0) {
            const qsizetype nameEnd = headers.indexOf('"', nameAt + 6);
            fields.insert(headers.mid(nameAt + 6, nameEnd - nameAt - 6), request.body.mid(headerEnd + 4, next - headerEnd - 4));
        }
        position = next + 2;
    }
    return fields;
}

} // namespace

bool StubSwitches::set(const QString& name, const QString& value)
{
    bool ok = true;
    auto number = [&ok, &value] { return value.toInt(&ok); };
    auto flag = [&value] { return value.isEmpty() || value == QLatin1String("1") || value == QLatin1String("true"); };
    if (name == QLatin1String("client-id")) clientId = value;
    else if (name == QLatin1String("token-delay-ms")) tokenDelayMs = number();
    else if (name == QLatin1String("token-status")) tokenStatus = number();
    else if (name == QLatin1String("no-refresh-token")) noRefreshToken = flag();
    else if (name == QLatin1String("no-id-token")) noIdToken = flag();
    else if (name == QLatin1String("bad-claim")) badClaim = value;
    else if (name == QLatin1String("signing-key"))
        signingKey = number();
    else if (name == QLatin1String("jwks-status"))
        jwksStatus = number();
    else if (name == QLatin1String("redirect-to"))
        redirectTo = value;
    else if (name == QLatin1String("expires-in")) expiresIn = number();
    else if (name == QLatin1String("rotate-refresh-token")) rotateRefreshToken = flag();
    else if (name == QLatin1String("refresh-token-bytes")) refreshTokenBytes = std::clamp(number(), 1, 200000);
    else if (name == QLatin1String("account-status")) accountStatus = number();
    else if (name == QLatin1String("account-delay-ms")) accountDelayMs = number();
    else if (name == QLatin1String("account-name")) accountName = value;
    else if (name == QLatin1String("account-uid")) accountUid = value.toLongLong(&ok);
    else if (name == QLatin1String("account-plan-id")) accountPlanId = number();
    else if (name == QLatin1String("account-body")) accountBody = value;
    else if (name == QLatin1String("account-any-token")) accountAnyToken = flag();
    else if (name == QLatin1String("storage-status")) storageStatus = number();
    else if (name == QLatin1String("storage-delay-ms")) storageDelayMs = number();
    else if (name == QLatin1String("storage-key")) storageKey = value;
    else if (name == QLatin1String("storage-body")) storageBody = value;
    else if (name == QLatin1String("storage-reverse-ms"))
        storageReverseMs = number();
    else if (name == QLatin1String("storage-fail-requests")) {
        storageFailRequests.clear();
        for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            storageFailRequests.append(item.toInt(&ok));
            if (!ok)
                break;
        }
    } else if (name == QLatin1String("version-status"))
        versionStatus = value;
    else if (name == QLatin1String("version-message")) versionMessage = value;
    else if (name == QLatin1String("version-date")) versionDate = value;
    else if (name == QLatin1String("version-http-status")) versionHttpStatus = number();
    else if (name == QLatin1String("version-delay-ms")) versionDelayMs = number();
    else if (name == QLatin1String("voice-data-file"))
        voiceDataFile = value;
    else if (name == QLatin1String("voice-data-status"))
        voiceDataStatus = number();
    else if (name == QLatin1String("voice-data-delay-ms"))
        voiceDataDelayMs = number();
    else if (name == QLatin1String("voice-data-truncated"))
        voiceDataTruncated = flag();
    else if (name == QLatin1String("stt-model-file"))
        sttModelFile = value;
    else if (name == QLatin1String("stt-model-status"))
        sttModelStatus = number();
    else if (name == QLatin1String("stt-model-stall"))
        sttModelStall = flag();
    else if (name == QLatin1String("grants-file"))
        grantsFile = value;
    else if (name == QLatin1String("content"))
        content = value;
    else if (name == QLatin1String("content-status"))
        contentStatus = value;
    else if (name == QLatin1String("content-delay-ms"))
        contentDelayMs = number();
    else if (name == QLatin1String("content-stall"))
        contentStall = value;
    else if (name == QLatin1String("content-truncate"))
        contentTruncate = value;
    else if (name == QLatin1String("history"))
        history = value;
    else if (name == QLatin1String("history-status"))
        historyStatus = number();
    else if (name == QLatin1String("market-pages"))
        marketPages = std::clamp(number(), 0, 1000);
    else if (name == QLatin1String("market-status"))
        marketStatus = number();
    else if (name == QLatin1String("market-body"))
        marketBody = value;
    else if (name == QLatin1String("market-delay-ms"))
        marketDelayMs = number();
    else if (name == QLatin1String("market-stall"))
        marketStall = flag();
    else return false;
    return ok;
}

StubServices::StubServices(StubSwitches switches)
    : config(std::move(switches))
{
    QFile grants(config.grantsFile);
    if (config.grantsFile.isEmpty() || !grants.open(QIODevice::ReadOnly))
        return;
    while (!grants.atEnd()) {
        const QList<QByteArray> fields = grants.readLine().trimmed().split(' ');
        if (fields.size() != 2)
            continue;
        if (fields[0] == "refresh")
            refreshTokens.insert(QString::fromLatin1(fields[1]));
        else if (fields[0] == "revoked")
            revoked.insert(QString::fromLatin1(fields[1]));
    }
}

void StubServices::rememberGrant(const char* kind, const QString& token) const
{
    if (config.grantsFile.isEmpty() || token.isEmpty() || token.contains(QLatin1Char(' ')) ||
        token.contains(QLatin1Char('\n')))
        return;
    // Only its owner may read the tokens, from the file's first byte on.
    QFile grants(config.grantsFile);
    if (!grants.open(QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    grants.write(QByteArray(kind) + ' ' + token.toLatin1() + '\n');
}

QString StubServices::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(ownPort);
}

HttpResponse StubServices::handle(const HttpRequest& request)
{
    const QString path = request.url.path();
    QJsonObject entry{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                      {QStringLiteral("path"), path},
                      {QStringLiteral("query"), request.url.query(QUrl::FullyEncoded)}};
    if (!path.startsWith(QLatin1String("/_stub/"))) {
        if (request.headers.value("content-type").startsWith("application/x-www-form-urlencoded"))
            entry.insert(QStringLiteral("form"), QString::fromUtf8(request.body));
        log.append(entry);
    }
    if (!config.redirectTo.isEmpty() && !path.startsWith(QLatin1String("/_stub/"))) {
        HttpResponse response = page(307, "Moved.");
        response.headers.append(
            {"Location",
             (config.redirectTo + request.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded))
                 .toUtf8()});
        return response;
    }
    if (path == QLatin1String("/.well-known/openid-configuration") && request.method == "GET")
        return discovery();
    if (path == QLatin1String("/jwks") && request.method == "GET")
        return keys();
    if (path == QLatin1String("/connect/authorize") && request.method == "GET")
        return authorize(request);
    if (path == QLatin1String("/connect/token") && request.method == "POST")
        return token(request);
    if (path == QLatin1String("/connect/revocation") && request.method == "POST")
        return revocation(request);
    if (path == QLatin1String("/connect/logout"))
        return logout(request);
    if (path == QLatin1String("/signed-out"))
        return page(200, "Signed out.");
    if (path == QLatin1String("/api/v1/account/") && request.method == "GET")
        return account(request);
    if (path == QLatin1String("/storage"))
        return storage(request);
    if (path.startsWith(QLatin1String("/objects/")) || path.startsWith(QLatin1String("/storage/")))
        return object(request);
    if (path == QLatin1String("/info") && request.method == "GET")
        return info(request);
    if (path == QLatin1String("/orvena-docs/apps/orvena-viza/voicevox/voicevox_data.zip") && request.method == "GET")
        return voiceData();
    if (path == QLatin1String("/k2-fsa/sherpa-onnx/releases/download/asr-models/"
                              "sherpa-onnx-qwen3-asr-0.6B-int8-2026-03-25.tar.bz2") &&
        request.method == "GET")
        return sttModel();
    if (path.startsWith(QLatin1String("/content/")) && request.method == "GET")
        return content(request);
    if ((path == QLatin1String("/manual/history/") || path == QLatin1String("/en/manual/history/")) &&
        request.method == "GET")
        return releaseNotes(path.startsWith(QLatin1String("/manual/")));
    if (path == QLatin1String("/v2/items") && request.method == "GET")
        return marketItems(request);
    if (path.startsWith(QLatin1String("/market/thumbnails/")) && request.method == "GET")
        return marketThumbnail();
    if (path.startsWith(QLatin1String("/_stub/")))
        return control(request);
    return page(404, "Not found.");
}

HttpResponse StubServices::authorize(const HttpRequest& request)
{
    const QUrlQuery query(request.url);
    const QString redirectUri = field(query, "redirect_uri");
    if (field(query, "client_id") != config.clientId)
        return page(400, "unknown client_id");
    if (!isLoopbackRedirect(redirectUri))
        return page(400, "redirect_uri is not registered");
    if (field(query, "response_type") != QLatin1String("code"))
        return page(400, "unsupported response_type");
    if (field(query, "code_challenge_method") != QLatin1String("S256") || field(query, "code_challenge").size() != 43)
        return page(400, "a S256 code_challenge is required");
    if (field(query, "state").isEmpty())
        return page(400, "state is required");
    // Sign-in and consent are approved at once.
    const QString code = randomText(24);
    codes.insert(code, Grant{config.clientId, redirectUri, field(query, "code_challenge"), field(query, "nonce")});
    QUrl target(redirectUri);
    QUrlQuery back;
    back.addQueryItem(QStringLiteral("code"), code);
    back.addQueryItem(QStringLiteral("state"), field(query, "state"));
    target.setQuery(back);
    HttpResponse response = page(302, "Redirecting.");
    response.headers.append({"Location", target.toString(QUrl::FullyEncoded).toUtf8()});
    return response;
}

const TokenSigner& StubServices::signer()
{
    const QString kid = QStringLiteral("stub-key-%1").arg(config.signingKey);
    if (!signingKey || signingKey->keyId() != kid)
        signingKey = std::make_unique<TokenSigner>(kid);
    return *signingKey;
}

HttpResponse StubServices::discovery()
{
    if (config.jwksStatus != 0)
        return json(config.jwksStatus, {{QStringLiteral("error"), QStringLiteral("forced by switch")}});
    return json(200, {{QStringLiteral("issuer"), base()},
                      {QStringLiteral("authorization_endpoint"), base() + QStringLiteral("/connect/authorize")},
                      {QStringLiteral("token_endpoint"), base() + QStringLiteral("/connect/token")},
                      {QStringLiteral("revocation_endpoint"), base() + QStringLiteral("/connect/revocation")},
                      {QStringLiteral("end_session_endpoint"), base() + QStringLiteral("/connect/logout")},
                      {QStringLiteral("jwks_uri"), base() + QStringLiteral("/jwks")},
                      {QStringLiteral("id_token_signing_alg_values_supported"), QJsonArray{QStringLiteral("ES256")}}});
}

HttpResponse StubServices::keys()
{
    if (config.jwksStatus != 0)
        return json(config.jwksStatus, {{QStringLiteral("error"), QStringLiteral("forced by switch")}});
    return json(200, {{QStringLiteral("keys"), QJsonArray{signer().publicJwk()}}});
}

QByteArray StubServices::idToken(const QString& nonce)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject claims{{QStringLiteral("iss"), base()},
                       {QStringLiteral("sub"), QString::number(config.accountUid)},
                       {QStringLiteral("aud"), config.clientId},
                       {QStringLiteral("iat"), now},
                       {QStringLiteral("exp"), now + 3600}};
    if (!nonce.isEmpty())
        claims.insert(QStringLiteral("nonce"), nonce);
    if (config.badClaim == QLatin1String("aud"))
        claims.insert(QStringLiteral("aud"), QJsonArray{config.clientId, QStringLiteral("someone-else")});
    else if (config.badClaim == QLatin1String("azp"))
        claims.insert(QStringLiteral("azp"), QStringLiteral("someone-else"));
    else if (config.badClaim == QLatin1String("exp"))
        claims.insert(QStringLiteral("exp"), now - 120);
    else if (config.badClaim == QLatin1String("iss"))
        claims.insert(QStringLiteral("iss"), QStringLiteral("https://elsewhere.example"));
    else if (config.badClaim == QLatin1String("nonce"))
        claims.insert(QStringLiteral("nonce"), QStringLiteral("not-the-nonce"));
    const QByteArray payload = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    if (config.badClaim == QLatin1String("unsigned"))
        return base64Url(R"({"alg":"none","typ":"JWT"})") + '.' + payload + '.';
    const TokenSigner& key = signer();
    const QByteArray header = base64Url(QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("ES256")},
                                                                  {QStringLiteral("typ"), QStringLiteral("JWT")},
                                                                  {QStringLiteral("kid"), key.keyId()}})
                                            .toJson(QJsonDocument::Compact));
    const QByteArray signingInput = header + '.' + payload;
    // A key of the same name that it does not publish: what a server that is not the sign-in
    // server would sign with.
    if (config.badClaim == QLatin1String("signature") && !strangerKey)
        strangerKey = std::make_unique<TokenSigner>(key.keyId());
    const TokenSigner& signing = config.badClaim == QLatin1String("signature") ? *strangerKey : key;
    return signingInput + '.' + base64Url(signing.sign(signingInput));
}

QByteArray StubServices::issueTokens(const QString& nonce, bool withRefreshToken, QString refreshToken)
{
    const QString accessToken = randomText(32);
    accessTokens.insert(accessToken);
    QJsonObject answer{{QStringLiteral("access_token"), accessToken},
                       {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                       {QStringLiteral("scope"), QStringLiteral("openid app-api-gateway offline_access")},
                       {QStringLiteral("expires_in"), config.expiresIn}};
    if (withRefreshToken && !config.noRefreshToken) {
        if (refreshToken.isEmpty())
            refreshToken = randomText(config.refreshTokenBytes);
        if (!refreshTokens.contains(refreshToken)) {
            refreshTokens.insert(refreshToken);
            rememberGrant("refresh", refreshToken);
        }
        answer.insert(QStringLiteral("refresh_token"), refreshToken);
    }
    if (!config.noIdToken)
        answer.insert(QStringLiteral("id_token"), QString::fromLatin1(idToken(nonce)));
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

HttpResponse StubServices::token(const HttpRequest& request)
{
    HttpResponse response;
    const QUrlQuery form = formOf(request.body);
    const QString grantType = field(form, "grant_type");
    if (config.tokenStatus != 0) {
        response = oauthError(config.tokenStatus, QStringLiteral("server_error"), QStringLiteral("forced by switch"));
    } else if (field(form, "client_id") != config.clientId) {
        response = oauthError(400, QStringLiteral("invalid_client"), QStringLiteral("unknown client_id"));
    } else if (grantType == QLatin1String("authorization_code")) {
        const QString code = field(form, "code");
        if (!codes.contains(code)) {
            response = oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("unknown or used code"));
        } else {
            // A code is good for one exchange, whatever its outcome.
            const Grant grant = codes.take(code);
            const QByteArray digest =
                QCryptographicHash::hash(field(form, "code_verifier").toLatin1(), QCryptographicHash::Sha256);
            if (grant.redirectUri != field(form, "redirect_uri"))
                response = oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("redirect_uri mismatch"));
            else if (QString::fromLatin1(base64Url(digest)) != grant.challenge)
                response = oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("PKCE verification failed"));
            else
                response.body = issueTokens(grant.nonce, true, {});
        }
    } else if (grantType == QLatin1String("refresh_token")) {
        const QString refreshToken = field(form, "refresh_token");
        if (!refreshTokens.contains(refreshToken) || revoked.contains(refreshToken))
            response = oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("grant request is invalid"));
        else
            response.body = issueTokens({}, true, config.rotateRefreshToken ? QString() : refreshToken);
    } else {
        response = oauthError(400, QStringLiteral("unsupported_grant_type"), grantType);
    }
    response.delayMs = config.tokenDelayMs;
    QJsonObject last = log.last().toObject();
    last.insert(QStringLiteral("status"), response.status);
    log.replace(log.size() - 1, last);
    return response;
}

HttpResponse StubServices::revocation(const HttpRequest& request)
{
    const QUrlQuery form = formOf(request.body);
    revoked.insert(field(form, "token"));
    rememberGrant("revoked", field(form, "token"));
    HttpResponse response;
    response.body = "{}";
    return response;
}

HttpResponse StubServices::logout(const HttpRequest& request)
{
    const QUrlQuery query(request.url);
    const QString target = field(query, "post_logout_redirect_uri");
    if (target.isEmpty())
        return page(200, "Signed out.");
    HttpResponse response = page(302, "Redirecting.");
    response.headers.append({"Location", target.toUtf8()});
    return response;
}

HttpResponse StubServices::account(const HttpRequest& request)
{
    HttpResponse response;
    const QByteArray authorization = request.headers.value("authorization");
    if (config.accountStatus != 200) {
        response = json(config.accountStatus, {{QStringLiteral("error"), QStringLiteral("forced by switch")}});
    } else if (!authorization.startsWith("Bearer ") || authorization.size() <= 7
               || (!config.accountAnyToken && !accessTokens.contains(QString::fromLatin1(authorization.mid(7))))) {
        response = json(401, {{QStringLiteral("error"), QStringLiteral("invalid token")}});
    } else if (!config.accountBody.isEmpty()) {
        response.body = config.accountBody.toUtf8();
    } else {
        response = json(200, {{QStringLiteral("name"), config.accountName},
                              {QStringLiteral("uid"), config.accountUid},
                              {QStringLiteral("planId"), config.accountPlanId}});
    }
    response.delayMs = config.accountDelayMs;
    return response;
}

HttpResponse StubServices::storage(const HttpRequest& request)
{
    HttpResponse response;
    const QHash<QByteArray, QByteArray> fields = multipartFields(request);
    const QString folder = QString::fromUtf8(fields.value("folder"));
    const QString file = QString::fromUtf8(fields.value("file"));
    const QString key = folder + QLatin1Char('/') + file;
    if (config.storageStatus != 200) {
        response = json(config.storageStatus, {{QStringLiteral("message"), QStringLiteral("forced by switch")}});
    } else if (fields.value("app") != "qxlive" || folder.isEmpty() || file.isEmpty()) {
        response = json(400, {{QStringLiteral("message"), QStringLiteral("bad form")}});
    } else if (!config.storageKey.isEmpty() && fields.value("key") != config.storageKey.toUtf8()) {
        response = json(403, {{QStringLiteral("message"), QStringLiteral("bad key")}});
    } else if (request.method == "POST" && config.storageFailRequests.contains(storageRequests + 1)) {
        response = storageTransfer(json(500, {{QStringLiteral("message"), QStringLiteral("forced by switch")}}));
        return response;
    } else if (request.method == "POST") {
        objects.insert(key, fields.value("filebin"));
        // Objects are handed out below the storage's endpoint, as the program expects them.
        QUrl url(base() + QStringLiteral("/storage/"));
        url.setPath(url.path() + QString::fromLatin1(QUrl::toPercentEncoding(folder)) + QLatin1Char('/')
                        + QString::fromLatin1(QUrl::toPercentEncoding(file)),
                    QUrl::StrictMode);
        response = json(200, {{QStringLiteral("message"), QStringLiteral("stored")},
                              {QStringLiteral("URL"), url.toString(QUrl::FullyEncoded)}});
        QJsonObject last = log.last().toObject();
        last.insert(QStringLiteral("folder"), folder);
        last.insert(QStringLiteral("file"), file);
        last.insert(QStringLiteral("size"), fields.value("filebin").size());
        log.replace(log.size() - 1, last);
    } else if (request.method == "DELETE") {
        response = objects.remove(key) ? json(200, {{QStringLiteral("message"), QStringLiteral("removed")}})
                                       : json(404, {{QStringLiteral("message"), QStringLiteral("no such object")}});
        QJsonObject last = log.last().toObject();
        last.insert(QStringLiteral("folder"), folder);
        last.insert(QStringLiteral("file"), file);
        log.replace(log.size() - 1, last);
    } else {
        response = json(400, {{QStringLiteral("message"), QStringLiteral("bad method")}});
    }
    if (response.status == 200 && !config.storageBody.isEmpty())
        response.body = config.storageBody.toUtf8();
    response.delayMs = config.storageDelayMs;
    if (request.method == "POST")
        response = storageTransfer(response);
    return response;
}

HttpResponse StubServices::storageTransfer(HttpResponse response)
{
    const int k = storageRequests++;
    if (config.storageFailRequests.contains(k + 1))
        response = json(500, {{QStringLiteral("message"), QStringLiteral("forced by switch")}});
    response.delayMs = config.storageDelayMs + config.storageReverseMs * std::max(0, 21 - k);
    return response;
}

HttpResponse StubServices::object(const HttpRequest& request)
{
    const QString path = request.url.path(QUrl::FullyDecoded);
    const QString key = path.mid(path.indexOf(QLatin1Char('/'), 1) + 1);
    if (!objects.contains(key))
        return page(404, "No such object.");
    HttpResponse response;
    response.contentType = "application/octet-stream";
    response.body = objects.value(key);
    return storageTransfer(response);
}

HttpResponse StubServices::info(const HttpRequest&)
{
    HttpResponse response;
    response.status = config.versionHttpStatus;
    response.body = QJsonDocument(QJsonObject{{QStringLiteral("status"), config.versionStatus},
                                              {QStringLiteral("message"), config.versionMessage},
                                              {QStringLiteral("releaseDate"), config.versionDate}})
                        .toJson(QJsonDocument::Compact);
    response.delayMs = config.versionDelayMs;
    return response;
}

HttpResponse StubServices::voiceData()
{
    QFile archive(config.voiceDataFile);
    if (config.voiceDataFile.isEmpty() || !archive.open(QIODevice::ReadOnly))
        return page(404, "No voice data.");
    HttpResponse response;
    response.status = config.voiceDataStatus > 0 ? config.voiceDataStatus : 200;
    response.contentType = "application/zip";
    response.body = response.status == 200 ? archive.readAll() : QByteArray("Server error.");
    response.delayMs = config.voiceDataDelayMs;
    if (config.voiceDataTruncated)
        response.truncateAt = response.body.size() / 2;
    return response;
}

HttpResponse StubServices::sttModel()
{
    QFile archive(config.sttModelFile);
    if (config.sttModelFile.isEmpty() || !archive.open(QIODevice::ReadOnly))
        return page(404, "No speech model.");
    HttpResponse response;
    response.status = config.sttModelStatus > 0 ? config.sttModelStatus : 200;
    response.contentType = "application/x-bzip2";
    response.body = response.status == 200 ? archive.readAll() : QByteArray("Server error.");
    response.stallAfterHeaders = config.sttModelStall;
    return response;
}

namespace {

bool listed(const QString& list, const QString& path)
{
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(path);
}

} // namespace

HttpResponse StubServices::content(const HttpRequest& request)
{
    const QString relative = request.url.path(QUrl::FullyDecoded).mid(QStringLiteral("/content/").size());
    HttpResponse response;
    response.delayMs = config.contentDelayMs;
    for (const QString& item : config.contentStatus.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (item.section(QLatin1Char('='), 0, 0) == relative) {
            response.status = item.section(QLatin1Char('='), 1).toInt();
            response.contentType = "text/plain";
            response.body = "forced status";
            return response;
        }
    }
    // Only files inside the published folder, never through "..".
    const QString root = QDir(config.content).canonicalPath();
    const QString file = QFileInfo(QDir(root).filePath(relative)).canonicalFilePath();
    if (config.content.isEmpty() || root.isEmpty() || relative.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
        !file.startsWith(root + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return page(404, "Not found.");
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return page(404, "Not found.");
    response.contentType = file.endsWith(QLatin1String(".json")) ? "application/json" : "application/octet-stream";
    response.body = source.readAll();
    response.stallAfterHeaders = listed(config.contentStall, relative);
    if (listed(config.contentTruncate, relative))
        response.truncateAt = response.body.size() / 2;
    return response;
}

HttpResponse StubServices::releaseNotes(bool japanese) const
{
    if (config.historyStatus > 0)
        return page(config.historyStatus, "Not found.");
    // A page as the maker's site lays it out: the newest notes of each platform under a heading
    // ending with the platform's name, then the paragraph that links to the older ones.
    const QByteArray heading = config.history == QLatin1String("changed") ? "h3" : "h2";
    const QByteArray past = japanese ? "<p class=\"past\">過去の更新情報は<a href=\"https://orvena.example/history/\">こちら</a></p>"
                                     : "<p class=\"past\">Click <a href=\"https://orvena.example/en/history/\">here</a> for past updates</p>";
    const QByteArray notes = japanese ? "<ul><li>顔の追従が滑らかになりました。</li><li>新しい背景を追加しました。</li></ul>"
                                      : "<ul><li>Face tracking is smoother.</li><li>New backgrounds were added.</li></ul>";
    QByteArray body = "<!doctype html><html><head><title>History</title><script>track()</script></head><body>";
    body += "<h2>Version 2.8.0 macOS</h2><p>mac notes</p>" + past;
    body += "<" + heading + ">Version 2.8.0 Windows</" + heading + "><p><b>2.8.0</b></p>" + notes +
            "<img src=\"https://orvena.example/shot.png\">" + past;
    if (config.history == QLatin1String("two"))
        body += "<h2>Version 2.7.2 Windows</h2><p>older notes</p>" + past;
    body += "</body></html>";
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body = body;
    return response;
}

// One page of the market's search: four items for each of marketPages pages, models ("vexalo")
// for the category "vexalo", illustrations and models otherwise. Every third item is limited, every
// fourth discounted in two steps, the first of each page new, and the last has no "stockInfo".
HttpResponse StubServices::marketItems(const HttpRequest& request) const
{
    HttpResponse response;
    response.delayMs = config.marketDelayMs;
    response.stallAfterHeaders = config.marketStall;
    const QList<std::pair<QByteArray, QByteArray>> cacheHeaders = {
        {"x-cache", "Hit from stub"}, {"x-cache-hits", "3"}, {"etag", "\"stub-etag\""},
        {"cache-control", "max-age=60"}, {"x-cache-age", "12"}};
    response.headers = cacheHeaders;
    if (config.marketStatus > 0) {
        response.status = config.marketStatus;
        response.contentType = "text/plain";
        response.body = "forced status";
        return response;
    }
    if (!config.marketBody.isEmpty()) {
        response.body = config.marketBody.toUtf8();
        return response;
    }
    const QUrlQuery query(request.url);
    const QString keyword = query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded);
    const bool models = query.queryItemValue(QStringLiteral("category")) == QLatin1String("vexalo");
    const qint64 pageNum = std::max<qint64>(1, query.queryItemValue(QStringLiteral("pageNum")).toLongLong());
    constexpr int perPage = 4;
    QJsonArray data;
    if (pageNum <= config.marketPages) {
        for (int i = 0; i < perPage; ++i) {
            const qint64 id = pageNum * 100 + i;
            QJsonObject price{{QStringLiteral("standard"), 1000 + 500 * i}};
            QJsonArray prices{price};
            if (i % 4 == 3) {
                prices = {QJsonObject{{QStringLiteral("standard"), 2000}, {QStringLiteral("discounted"), 1500},
                                      {QStringLiteral("discountPercentage"), 25}},
                          QJsonObject{{QStringLiteral("standard"), 4000}, {QStringLiteral("discounted"), 2000},
                                      {QStringLiteral("discountPercentage"), 50}}};
            }
            QJsonObject item{
                {QStringLiteral("id"), id},
                {QStringLiteral("name"), QStringLiteral("%1 %2-%3").arg(models ? QStringLiteral("Model") : QStringLiteral("Asset")).arg(pageNum).arg(i + 1)},
                {QStringLiteral("thumbnailUrl"), QStringLiteral("%1/market/thumbnails/%2.png").arg(base()).arg(id)},
                {QStringLiteral("price"), prices},
                {QStringLiteral("orvenaUrl"), QStringLiteral("https://market.orvena.example/items/%1").arg(id)},
                {QStringLiteral("favoriteCount"), 10 * i},
                {QStringLiteral("categoryId"), models || i % 2 == 0 ? 20 : 10},
                {QStringLiteral("metaInfo"), QJsonObject{{QStringLiteral("isGalleryItem"), false},
                                                         {QStringLiteral("isNew"), i == 0}}},
                {QStringLiteral("owner"), QJsonObject{{QStringLiteral("id"), 7 + i},
                                                      {QStringLiteral("name"), QStringLiteral("Maker %1").arg(i + 1)},
                                                      {QStringLiteral("imageUrl"),
                                                       QStringLiteral("https://market.orvena.example/avatars/%1.png").arg(i)}}},
            };
            if (i < perPage - 1)
                item.insert(QStringLiteral("stockInfo"),
                            QJsonObject{{QStringLiteral("isLimited"), i % 3 == 1}, {QStringLiteral("isSoldOut"), false},
                                        {QStringLiteral("stockLimit"), i % 3 == 1 ? 50 : 0},
                                        {QStringLiteral("stockCount"), i % 3 == 1 ? 8 : 0}});
            data.append(item);
        }
    }
    const QJsonObject body{
        {QStringLiteral("data"), data},
        {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("totalCount"), config.marketPages * perPage},
                                                   {QStringLiteral("page"), pageNum},
                                                   {QStringLiteral("itemsPerPage"), perPage},
                                                   {QStringLiteral("totalPages"), config.marketPages}}},
        {QStringLiteral("kind"), QStringLiteral("items#") + keyword},
        {QStringLiteral("statusCode"), 200},
        {QStringLiteral("message"), QStringLiteral("OK")},
    };
    response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    response.headers.prepend({"date", QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date).toUtf8()});
    return response;
}

HttpResponse StubServices::marketThumbnail() const
{
    HttpResponse response;
    response.contentType = "image/png";
    response.body = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000008000000060802000000716748ac00000011"
                                        "49444154789c63d05870072b6218480900f2604ec19b97b0fe0000000049454e44ae426082");
    return response;
}

HttpResponse StubServices::control(const HttpRequest& request)
{
    const QString path = request.url.path();
    if (path == QLatin1String("/_stub/log"))
        return json(200, {{QStringLiteral("requests"), log}});
    if (path == QLatin1String("/_stub/set")) {
        const QUrlQuery query(request.url);
        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (!config.set(name, value))
                return page(400, "unknown switch or bad value");
        }
        return json(200, {});
    }
    return page(404, "Not found.");
}
