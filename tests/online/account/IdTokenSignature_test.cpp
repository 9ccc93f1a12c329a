#include <memory>

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "online/account/IdTokenSignature.h"

using namespace Vexalo::Orvena::Oidc;

namespace {

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

QByteArray numberBytes(const EVP_PKEY* key, const char* name, int width = 0)
{
    BIGNUM* number = nullptr;
    EVP_PKEY_get_bn_param(key, name, &number);
    QByteArray bytes(width > 0 ? width : BN_num_bytes(number), '\0');
    BN_bn2binpad(number, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    BN_free(number);
    return bytes;
}

// A key pair made for the test, with its public half as a JWK.
struct TestKey
{
    std::unique_ptr<EVP_PKEY, PkeyFree> key;
    QJsonObject jwk;
    int coordinateBytes = 0; // EC only
};

TestKey rsaKey()
{
    TestKey k{std::unique_ptr<EVP_PKEY, PkeyFree>(EVP_RSA_gen(2048)), {}};
    k.jwk = {{QStringLiteral("kty"), QStringLiteral("RSA")},
             {QStringLiteral("n"), QString::fromLatin1(base64Url(numberBytes(k.key.get(), OSSL_PKEY_PARAM_RSA_N)))},
             {QStringLiteral("e"), QString::fromLatin1(base64Url(numberBytes(k.key.get(), OSSL_PKEY_PARAM_RSA_E)))}};
    return k;
}

TestKey ecKey(const char* curve, int coordinateBytes)
{
    TestKey k{std::unique_ptr<EVP_PKEY, PkeyFree>(EVP_EC_gen(curve)), {}, coordinateBytes};
    k.jwk = {{QStringLiteral("kty"), QStringLiteral("EC")},
             {QStringLiteral("crv"), QString::fromLatin1(curve)},
             {QStringLiteral("x"),
              QString::fromLatin1(base64Url(numberBytes(k.key.get(), OSSL_PKEY_PARAM_EC_PUB_X, coordinateBytes)))},
             {QStringLiteral("y"),
              QString::fromLatin1(base64Url(numberBytes(k.key.get(), OSSL_PKEY_PARAM_EC_PUB_Y, coordinateBytes)))}};
    return k;
}

TestKey edKey()
{
    TestKey k{std::unique_ptr<EVP_PKEY, PkeyFree>(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")), {}};
    QByteArray raw(32, '\0');
    size_t length = 32;
    EVP_PKEY_get_raw_public_key(k.key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length);
    k.jwk = {{QStringLiteral("kty"), QStringLiteral("OKP")},
             {QStringLiteral("crv"), QStringLiteral("Ed25519")},
             {QStringLiteral("x"), QString::fromLatin1(base64Url(raw))}};
    return k;
}

const EVP_MD* digestOf(const QString& alg)
{
    if (alg.endsWith(QLatin1String("256")))
        return EVP_sha256();
    if (alg.endsWith(QLatin1String("384")))
        return EVP_sha384();
    if (alg.endsWith(QLatin1String("512")))
        return EVP_sha512();
    return nullptr;
}

QByteArray signBytes(const TestKey& k, const QString& alg, const QByteArray& input)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_PKEY_CTX* keyContext = nullptr;
    EVP_DigestSignInit(context, &keyContext, digestOf(alg), nullptr, k.key.get());
    if (alg.startsWith(QLatin1String("PS"))) {
        EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING);
        EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST);
    }
    size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(input.constData());
    EVP_DigestSign(context, nullptr, &length, data, static_cast<size_t>(input.size()));
    QByteArray signature(static_cast<qsizetype>(length), '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length, data,
                   static_cast<size_t>(input.size()));
    signature.resize(static_cast<qsizetype>(length));
    EVP_MD_CTX_free(context);
    if (!alg.startsWith(QLatin1String("ES")))
        return signature;
    // JWS writes r and s side by side at the curve's width.
    const unsigned char* in = reinterpret_cast<const unsigned char*>(signature.constData());
    ECDSA_SIG* der = d2i_ECDSA_SIG(nullptr, &in, signature.size());
    QByteArray raw(2 * k.coordinateBytes, '\0');
    BN_bn2binpad(ECDSA_SIG_get0_r(der), reinterpret_cast<unsigned char*>(raw.data()), k.coordinateBytes);
    BN_bn2binpad(ECDSA_SIG_get0_s(der), reinterpret_cast<unsigned char*>(raw.data()) + k.coordinateBytes,
                 k.coordinateBytes);
    ECDSA_SIG_free(der);
    return raw;
}

QString signedToken(const TestKey& k, const QJsonObject& header, const QByteArray& payload = R"({"iss":"x"})")
{
    const QByteArray input = base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' + base64Url(payload);
    return QString::fromLatin1(input + '.' +
                               base64Url(signBytes(k, header.value(QStringLiteral("alg")).toString(), input)));
}

QJsonObject header(const char* alg, const char* kid = "k1")
{
    QJsonObject h{{QStringLiteral("alg"), QString::fromLatin1(alg)}, {QStringLiteral("typ"), QStringLiteral("JWT")}};
    if (kid)
        h.insert(QStringLiteral("kid"), QString::fromLatin1(kid));
    return h;
}

QJsonObject withKid(QJsonObject jwk, const char* kid = "k1")
{
    jwk.insert(QStringLiteral("kid"), QString::fromLatin1(kid));
    return jwk;
}

// The token with one character of its payload changed.
QString tampered(const QString& token)
{
    QStringList parts = token.split(QLatin1Char('.'));
    parts[1] = QString::fromLatin1(base64Url(R"({"iss":"y"})"));
    return parts.join(QLatin1Char('.'));
}

} // namespace

TEST(IdTokenSignature, ChecksEveryAlgorithmOfTheKeyTypes)
{
    const TestKey rsa = rsaKey();
    const TestKey p256 = ecKey("P-256", 32);
    const TestKey p384 = ecKey("P-384", 48);
    const TestKey p521 = ecKey("P-521", 66);
    const TestKey ed = edKey();
    const TestKey other = rsaKey();
    const struct
    {
        const char* alg;
        const TestKey& key;
    } cases[] = {{"RS256", rsa},  {"RS384", rsa},  {"RS512", rsa},  {"PS256", rsa}, {"PS512", rsa},
                 {"ES256", p256}, {"ES384", p384}, {"ES512", p521}, {"EdDSA", ed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alg);
        // A key set of several keys, the one that signed among them.
        const QJsonArray keys{withKid(other.jwk, "other"), withKid(c.key.jwk)};
        const QString token = signedToken(c.key, header(c.alg));
        EXPECT_EQ(verifyIdTokenSignature(token, keys).check, SignatureCheck::Valid);
        const SignatureResult changed = verifyIdTokenSignature(tampered(token), keys);
        EXPECT_EQ(changed.check, SignatureCheck::Invalid);
        EXPECT_EQ(changed.error, QStringLiteral("id_token signature does not verify"));
    }
}

TEST(IdTokenSignature, TakesOnlyKeysThatFitTheToken)
{
    const TestKey rsa = rsaKey();
    const TestKey other = rsaKey();
    const TestKey p256 = ecKey("P-256", 32);
    const QString token = signedToken(rsa, header("RS256"));
    auto jwkWith = [&rsa](const char* member, const char* value) {
        QJsonObject jwk = withKid(rsa.jwk);
        jwk.insert(QString::fromLatin1(member), QString::fromLatin1(value));
        return jwk;
    };
    struct Case
    {
        const char* name;
        QString token;
        QJsonArray keys;
        SignatureCheck check;
    };
    const std::vector<Case> cases = {
        {"no kid in the token: every key of its type is tried", signedToken(rsa, header("RS256", nullptr)),
         QJsonArray{withKid(other.jwk, "a"), withKid(rsa.jwk, "b")}, SignatureCheck::Valid},
        {"a key for signatures and this algorithm", token, QJsonArray{jwkWith("use", "sig")}, SignatureCheck::Valid},
        {"a key without a kid", token, QJsonArray{rsa.jwk}, SignatureCheck::Valid},
        {"no key of its kid", token, QJsonArray{withKid(rsa.jwk, "k2")}, SignatureCheck::UnknownKey},
        {"an encryption key", token, QJsonArray{jwkWith("use", "enc")}, SignatureCheck::UnknownKey},
        {"a key for another algorithm", token, QJsonArray{jwkWith("alg", "RS512")}, SignatureCheck::UnknownKey},
        {"a key of another type under its kid", token, QJsonArray{withKid(p256.jwk)}, SignatureCheck::UnknownKey},
        {"an EC key of another curve", signedToken(p256, header("ES256")), QJsonArray{withKid(ecKey("P-384", 48).jwk)},
         SignatureCheck::UnknownKey},
        {"no keys", token, QJsonArray{}, SignatureCheck::UnknownKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verifyIdTokenSignature(c.token, c.keys).check, c.check);
    }
}

TEST(IdTokenSignature, RefusesTokensThatAreNotSignedByAKey)
{
    const TestKey rsa = rsaKey();
    const QJsonArray keys{withKid(rsa.jwk)};
    const QString token = signedToken(rsa, header("RS256"));
    const QStringList parts = token.split(QLatin1Char('.'));
    const QString noneHeader = QString::fromLatin1(base64Url(R"({"alg":"none","kid":"k1"})"));
    const QString hmacHeader = QString::fromLatin1(base64Url(R"({"alg":"HS256","kid":"k1"})"));
    const struct
    {
        QString token;
        const char* error;
    } cases[] = {
        {noneHeader + QLatin1Char('.') + parts[1] + QLatin1Char('.'), "id_token is not signed"},
        {hmacHeader + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2],
         "id_token signing algorithm HS256 is not accepted"},
        {parts[0] + QLatin1Char('.') + parts[1], "id_token is not a signed token"},
        {parts[0] + QLatin1Char('.') + parts[1] + QStringLiteral(".*not base64*"), "id_token signature is malformed"},
        {parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.'), "id_token signature is malformed"},
        {QStringLiteral("e30.") + parts[1] + QLatin1Char('.') + parts[2], "id_token is not signed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const SignatureResult result = verifyIdTokenSignature(c.token, keys);
        EXPECT_EQ(result.check, SignatureCheck::Invalid);
        EXPECT_EQ(result.error, QString::fromLatin1(c.error));
    }
}
