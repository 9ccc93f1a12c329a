#include "TokenSigner.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>

namespace {

constexpr int coordinateBytes = 32;

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A number as the fixed-width big-endian bytes JWS and JWK write it.
QByteArray fixedWidth(const BIGNUM* number)
{
    QByteArray bytes(coordinateBytes, '\0');
    BN_bn2binpad(number, reinterpret_cast<unsigned char*>(bytes.data()), coordinateBytes);
    return bytes;
}

} // namespace

struct TokenSigner::Key
{
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

TokenSigner::TokenSigner(QString keyId)
    : kid(std::move(keyId)),
      key(std::make_unique<Key>())
{
    key->pkey = EVP_EC_gen("P-256");
}

TokenSigner::~TokenSigner() = default;

QJsonObject TokenSigner::publicJwk() const
{
    BIGNUM* x = nullptr;
    BIGNUM* y = nullptr;
    EVP_PKEY_get_bn_param(key->pkey, OSSL_PKEY_PARAM_EC_PUB_X, &x);
    EVP_PKEY_get_bn_param(key->pkey, OSSL_PKEY_PARAM_EC_PUB_Y, &y);
    const QJsonObject jwk{{QStringLiteral("kty"), QStringLiteral("EC")},
                          {QStringLiteral("crv"), QStringLiteral("P-256")},
                          {QStringLiteral("use"), QStringLiteral("sig")},
                          {QStringLiteral("alg"), QStringLiteral("ES256")},
                          {QStringLiteral("kid"), kid},
                          {QStringLiteral("x"), QString::fromLatin1(base64Url(fixedWidth(x)))},
                          {QStringLiteral("y"), QString::fromLatin1(base64Url(fixedWidth(y)))}};
    BN_free(x);
    BN_free(y);
    return jwk;
}

QByteArray TokenSigner::sign(const QByteArray& signingInput) const
{
    QByteArray der;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t length = 0;
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key->pkey) == 1 &&
        EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(signingInput.constData()),
                       static_cast<size_t>(signingInput.size())) == 1) {
        der.resize(static_cast<qsizetype>(length));
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(der.data()), &length,
                           reinterpret_cast<const unsigned char*>(signingInput.constData()),
                           static_cast<size_t>(signingInput.size())) == 1)
            der.resize(static_cast<qsizetype>(length));
        else
            der.clear();
    }
    EVP_MD_CTX_free(context);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(der.constData());
    ECDSA_SIG* signature = d2i_ECDSA_SIG(nullptr, &in, der.size());
    if (!signature)
        return {};
    const QByteArray raw = fixedWidth(ECDSA_SIG_get0_r(signature)) + fixedWidth(ECDSA_SIG_get0_s(signature));
    ECDSA_SIG_free(signature);
    return raw;
}
