#include <QSignalSpy>
#include <gtest/gtest.h>

#include "online/ServicesStub.h"
#include "online/account/AccountApiClient.h"
#include "online/account/AccountServices.h"

using Vexalo::Orvena::Viza::Account::AccountApiClient;

namespace {

// The account API of the test: the stand-in, or what it names.
class AccountApiTarget
{
public:
    explicit AccountApiTarget(const QString& url)
        : saved(Vexalo::Orvena::Viza::accountServices())
    {
        Vexalo::Orvena::Viza::accountServices().accountApi.production = url;
    }
    ~AccountApiTarget() { Vexalo::Orvena::Viza::accountServices() = saved; }

private:
    Vexalo::Orvena::Viza::AccountServices saved;
};

struct Answer
{
    bool received = false;
    QByteArray body;
    bool networkError = false;
};

Answer fetch(const QString& url)
{
    AccountApiTarget target(url);
    QNetworkAccessManager network;
    AccountApiClient client(&network, false);
    QSignalSpy received(&client, &AccountApiClient::accountReceived);
    QSignalSpy failed(&client, &AccountApiClient::accountFailed);
    client.fetchAccount(QStringLiteral("access-token"));
    waitUntil([&] { return !received.isEmpty() || !failed.isEmpty(); }, 20000);
    if (!received.isEmpty())
        return {true, received.at(0).at(0).toByteArray(), false};
    return {false, {}, !failed.isEmpty() && failed.at(0).at(1).toBool()};
}

} // namespace

TEST(AccountApiClient, TellsAServerThatIsAwayFromOneThatRefuses)
{
    struct Case
    {
        int status;
        bool networkError;
    };
    for (const Case& c : {Case{500, true}, Case{503, true}, Case{401, false}, Case{403, false}, Case{404, false}}) {
        SCOPED_TRACE(c.status);
        ServicesStub stub({QStringLiteral("--account-status"), QString::number(c.status)});
        const Answer answer = fetch(stub.url());
        EXPECT_FALSE(answer.received);
        EXPECT_EQ(answer.networkError, c.networkError);
    }
    // Any body of a success is handed on as it came.
    ServicesStub stub(
        {QStringLiteral("--account-any-token"), QStringLiteral("--account-body"), QStringLiteral("not json")});
    const Answer answer = fetch(stub.url());
    EXPECT_TRUE(answer.received);
    EXPECT_EQ(answer.body, "not json");
    // Nobody listening.
    ServicesStub gone;
    const QString url = gone.url();
    gone.stop();
    EXPECT_TRUE(fetch(url).networkError);
}

TEST(AccountApiClient, SendsTheAccessTokenToNoOtherServer)
{
    ServicesStub other({QStringLiteral("--account-any-token")});
    ServicesStub stub({QStringLiteral("--redirect-to"), other.url()});
    ASSERT_TRUE(stub.isRunning() && other.isRunning());
    const Answer answer = fetch(stub.url());
    EXPECT_FALSE(answer.received);
    EXPECT_FALSE(answer.networkError);
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/api/v1/account/")).size(), 1);
    EXPECT_TRUE(other.requests().isEmpty());
}
