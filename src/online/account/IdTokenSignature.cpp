#include "online/account/IdTokenSignature.h"

#include <memory>
#include <optional>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace Vexalo::Orvena::Oidc {

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

enum class Family { Rsa, RsaPss, Ec, EdDsa };

// One JWS algorithm: its key family, digest and, for EC, the curve and the size of r and s.
struct Algorithm
{
    Family family;
    const EVP_MD* (*digest)();
    const char* curve = nullptr; // JWK "crv"
    int coordinateBytes = 0;
};

std::optional<Algorithm> algorithmNamed(const QString& name)
{
    if (name == QLatin1String("RS256"))
        return Algorithm{Family::Rsa, &EVP_sha256};
    if (name == QLatin1String("RS384"))
        return Algorithm{Family::Rsa, &EVP_sha384};
    if (name == QLatin1String("RS512"))
        return Algorithm{Family::Rsa, &EVP_sha512};
    if (name == QLatin1String("PS256"))
        return Algorithm{Family::RsaPss, &EVP_sha256};
    if (name == QLatin1String("PS384"))
        return Algorithm{Family::RsaPss, &EVP_sha384};
    if (name == QLatin1String("PS512"))
        return Algorithm{Family::RsaPss, &EVP_sha512};
    if (name == QLatin1String("ES256"))
        return Algorithm{Family::Ec, &EVP_sha256, "P-256", 32};
    if (name == QLatin1String("ES384"))
        return Algorithm{Family::Ec, &EVP_sha384, "P-384", 48};
    if (name == QLatin1String("ES512"))
        return Algorithm{Family::Ec, &EVP_sha512, "P-521", 66};
    if (name == QLatin1String("EdDSA"))
        return Algorithm{Family::EdDsa, nullptr};
    return std::nullopt;
}

// Strict base64url: a part with characters outside the alphabet is no part of a signed token.
std::optional<QByteArray> decodePart(const QString& part)
{
    auto decoded = QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::Base64UrlEncoding |
                                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QByteArray memberBytes(const QJsonObject& key, const char* name)
{
    const QJsonValue value = key.value(QLatin1String(name));
    if (!value.isString())
        return {};
    return decodePart(value.toString()).value_or(QByteArray());
}

BIGNUM* bigNumber(const QByteArray& bytes)
{
    return BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()),
                     nullptr);
}

// Builds a public key of the named type from parameters; null when they do not make one.
Pkey fromParameters(const char* type, OSSL_PARAM_BLD* builder)
{
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
    EVP_PKEY* key = nullptr;
    if (params && context && EVP_PKEY_fromdata_init(context) == 1)
        EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    return Pkey(key);
}

Pkey rsaKey(const QJsonObject& jwk)
{
    const QByteArray n = memberBytes(jwk, "n");
    const QByteArray e = memberBytes(jwk, "e");
    if (n.isEmpty() || e.isEmpty())
        return {};
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    BIGNUM* modulus = bigNumber(n);
    BIGNUM* exponent = bigNumber(e);
    Pkey key;
    if (builder && modulus && exponent && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, modulus) == 1 &&
        OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, exponent) == 1)
        key = fromParameters("RSA", builder);
    BN_free(modulus);
    BN_free(exponent);
    OSSL_PARAM_BLD_free(builder);
    return key;
}

Pkey ecKey(const QJsonObject& jwk, const Algorithm& algorithm)
{
    static constexpr std::pair<const char*, const char*> groups[] = {
        {"P-256", "prime256v1"}, {"P-384", "secp384r1"}, {"P-521", "secp521r1"}};
    const char* group = nullptr;
    for (const auto& [curve, name] : groups) {
        if (jwk.value(QLatin1String("crv")).toString() == QLatin1String(curve) && qstrcmp(curve, algorithm.curve) == 0)
            group = name;
    }
    const QByteArray x = memberBytes(jwk, "x");
    const QByteArray y = memberBytes(jwk, "y");
    if (!group || x.size() != algorithm.coordinateBytes || y.size() != algorithm.coordinateBytes)
        return {};
    const QByteArray point = QByteArray(1, '\x04') + x + y;
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    Pkey key;
    if (builder && OSSL_PARAM_BLD_push_utf8_string(builder, OSSL_PKEY_PARAM_GROUP_NAME, group, 0) == 1 &&
        OSSL_PARAM_BLD_push_octet_string(builder, OSSL_PKEY_PARAM_PUB_KEY, point.constData(),
                                         static_cast<size_t>(point.size())) == 1)
        key = fromParameters("EC", builder);
    OSSL_PARAM_BLD_free(builder);
    return key;
}

Pkey edKey(const QJsonObject& jwk)
{
    const QString curve = jwk.value(QLatin1String("crv")).toString();
    const int type = curve == QLatin1String("Ed25519") ? EVP_PKEY_ED25519
                     : curve == QLatin1String("Ed448") ? EVP_PKEY_ED448
                                                       : 0;
    const QByteArray x = memberBytes(jwk, "x");
    if (type == 0 || x.isEmpty())
        return {};
    return Pkey(EVP_PKEY_new_raw_public_key(type, nullptr, reinterpret_cast<const unsigned char*>(x.constData()),
                                            static_cast<size_t>(x.size())));
}

// The key of a JWK when its type fits the algorithm; null otherwise.
Pkey publicKey(const QJsonObject& jwk, const Algorithm& algorithm)
{
    const QString type = jwk.value(QLatin1String("kty")).toString();
    switch (algorithm.family) {
    case Family::Rsa:
    case Family::RsaPss:
        return type == QLatin1String("RSA") ? rsaKey(jwk) : Pkey();
    case Family::Ec:
        return type == QLatin1String("EC") ? ecKey(jwk, algorithm) : Pkey();
    case Family::EdDsa:
        return type == QLatin1String("OKP") ? edKey(jwk) : Pkey();
    }
    return {};
}

// JWS writes an EC signature as r and s side by side; the library reads the DER form.
QByteArray derSignature(const QByteArray& raw, int coordinateBytes)
{
    if (raw.size() != 2 * coordinateBytes)
        return {};
    ECDSA_SIG* signature = ECDSA_SIG_new();
    BIGNUM* r = bigNumber(raw.left(coordinateBytes));
    BIGNUM* s = bigNumber(raw.mid(coordinateBytes));
    QByteArray der;
    if (signature && r && s && ECDSA_SIG_set0(signature, r, s) == 1) {
        r = s = nullptr; // owned by the signature now
        unsigned char* out = nullptr;
        const int length = i2d_ECDSA_SIG(signature, &out);
        if (length > 0)
            der = QByteArray(reinterpret_cast<const char*>(out), length);
        OPENSSL_free(out);
    }
    BN_free(r);
    BN_free(s);
    ECDSA_SIG_free(signature);
    return der;
}

bool verifies(EVP_PKEY* key, const Algorithm& algorithm, const QByteArray& signingInput, const QByteArray& signature)
{
    const QByteArray bytes =
        algorithm.family == Family::Ec ? derSignature(signature, algorithm.coordinateBytes) : signature;
    if (bytes.isEmpty())
        return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_PKEY_CTX* keyContext = nullptr;
    bool ok = context && EVP_DigestVerifyInit(context, &keyContext, algorithm.digest ? algorithm.digest() : nullptr,
                                              nullptr, key) == 1;
    if (ok && algorithm.family == Family::RsaPss) {
        // The salt is as long as the digest, as the JWS algorithms fix it.
        ok = EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) == 1 &&
             EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST) == 1;
    }
    ok = ok && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<size_t>(bytes.size()),
                                reinterpret_cast<const unsigned char*>(signingInput.constData()),
                                static_cast<size_t>(signingInput.size())) == 1;
    EVP_MD_CTX_free(context);
    return ok;
}

SignatureResult invalid(const QString& text)
{
    return {SignatureCheck::Invalid, text};
}

} // namespace

SignatureResult verifyIdTokenSignature(const QString& idToken, const QJsonArray& keys)
{
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return invalid(QStringLiteral("id_token is not a signed token"));
    const std::optional<QByteArray> headerBytes = decodePart(parts.at(0));
    const QJsonObject header = headerBytes ? QJsonDocument::fromJson(*headerBytes).object() : QJsonObject();
    const QString name = header.value(QLatin1String("alg")).toString();
    if (name.isEmpty() || name == QLatin1String("none"))
        return invalid(QStringLiteral("id_token is not signed"));
    const std::optional<Algorithm> algorithm = algorithmNamed(name);
    if (!algorithm)
        return invalid(QStringLiteral("id_token signing algorithm %1 is not accepted").arg(name));
    const std::optional<QByteArray> signature = decodePart(parts.at(2));
    if (!signature || signature->isEmpty())
        return invalid(QStringLiteral("id_token signature is malformed"));
    const QByteArray signingInput = (parts.at(0) + QLatin1Char('.') + parts.at(1)).toLatin1();

    const QJsonValue kid = header.value(QLatin1String("kid"));
    bool fitting = false;
    for (const QJsonValue& entry : keys) {
        const QJsonObject jwk = entry.toObject();
        // A key of another name is not the one; a key without a name may be.
        if (kid.isString() && jwk.contains(QLatin1String("kid")) && jwk.value(QLatin1String("kid")) != kid)
            continue;
        // A key published for encryption, or for another algorithm, signs nothing here.
        if (jwk.contains(QLatin1String("use")) && jwk.value(QLatin1String("use")).toString() != QLatin1String("sig"))
            continue;
        if (jwk.contains(QLatin1String("alg")) && jwk.value(QLatin1String("alg")).toString() != name)
            continue;
        const Pkey key = publicKey(jwk, *algorithm);
        if (!key)
            continue;
        fitting = true;
        if (verifies(key.get(), *algorithm, signingInput, *signature))
            return {SignatureCheck::Valid, {}};
    }
    if (!fitting)
        return {SignatureCheck::UnknownKey,
                QStringLiteral("id_token is signed with a key the sign-in server does not publish")};
    return invalid(QStringLiteral("id_token signature does not verify"));
}

} // namespace Vexalo::Orvena::Oidc
