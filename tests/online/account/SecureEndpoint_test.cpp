#include <gtest/gtest.h>

#include "online/account/SecureEndpoint.h"

using Vexalo::Orvena::Viza::isSecureEndpoint;

namespace {

// A bearer token may go over TLS anywhere, and in plain HTTP only to this machine.
TEST(SecureEndpoint, TlsAnywhereAndPlainHttpOnlyToThisMachine)
{
    struct Case
    {
        const char* url;
        bool secure;
    };
    const Case cases[] = {
        {"https://account.example.test/api", true},
        {"https://10.0.0.1/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.0.0.2/", true},
        {"http://[::1]/", true},
        {"http://localhost/", true},
        {"http://10.0.0.1/", false},
        {"http://192.168.1.2/", false},
        {"http://[fe80::1]/", false},
        {"http://account.example.test/", false},
        {"http://localhost.example.test/", false},
        {"http://0.0.0.0/", false},
        {"ws://127.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"https:///path", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSecureEndpoint(QUrl(QString::fromLatin1(c.url))), c.secure) << c.url;
}

} // namespace
