// The LLM client against the loopback LLM server of the tests.
#include "online/ai/LlmClient.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "LlmFixtureProcess.h"
#include "online/ai/LlmStream.h"

namespace {

using namespace Vexalo::Orvena;
using Llm::ChatMessage;
using Llm::Error;
using Llm::LlmClient;
using Llm::RequestOptions;

const QList<ChatMessage> kQuestion{{QStringLiteral("system"), QStringLiteral("be brief")},
                                   {QStringLiteral("user"), QStringLiteral("hello there")}};

// What one chat request ended with. The connections end with the outcome.
struct Outcome
{
    struct Seen
    {
        QStringList deltas;
        QString finalText;
        std::optional<Error> error;
        QString ended;
    };

    explicit Outcome(LlmClient& client)
        : context(std::make_unique<QObject>()),
          seen(std::make_shared<Seen>())
    {
        auto s = seen;
        QObject::connect(&client, &LlmClient::deltaReceived, context.get(),
                         [s](const QString& delta, const QString&) { s->deltas.append(delta); });
        QObject::connect(&client, &LlmClient::finished, context.get(), [s](const QString& text) {
            s->finalText = text;
            s->ended = QStringLiteral("finished");
        });
        QObject::connect(&client, &LlmClient::errorOccurred, context.get(), [s](Error e) {
            s->error = e;
            s->ended = QStringLiteral("error");
        });
        QObject::connect(&client, &LlmClient::requestEnded, context.get(), [s] { s->ended = QStringLiteral("ended"); });
    }
    bool wait()
    {
        return waitFor([this] { return !seen->ended.isEmpty(); });
    }
    const QStringList& deltas() const { return seen->deltas; }
    const QString& finalText() const { return seen->finalText; }
    std::optional<Error> error() const { return seen->error; }
    const QString& ended() const { return seen->ended; }

    std::unique_ptr<QObject> context;
    std::shared_ptr<Seen> seen;
};

struct ClientTest : testing::Test
{
    LlmFixtureProcess fixture;
    QNetworkAccessManager network;
    LlmClient client{&network};

    Outcome ask(const std::optional<QString>& key = std::nullopt, RequestOptions options = {},
                const QString& model = QStringLiteral("model-a"))
    {
        Outcome outcome(client);
        client.startRequest(kQuestion, model, fixture.url() + QStringLiteral("/v1/"), key, options);
        EXPECT_TRUE(outcome.wait());
        return outcome;
    }
};

TEST(LlmUrl, BaseUrlForms)
{
    const struct
    {
        const char* base;
        const char* url; // empty: refused
    } rows[] = {
        {"http://127.0.0.1:8080/v1", "http://127.0.0.1:8080/v1/chat/completions"},
        {"http://127.0.0.1:8080/v1///", "http://127.0.0.1:8080/v1/chat/completions"},
        {"https://llm.example/api/", "https://llm.example/api/chat/completions"},
        {"localhost:8080/v1", ""},
        {"127.0.0.1:8080", ""},
        {"ftp://llm.example/v1", ""},
        {"http:///v1", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        CaptureLog log;
        const auto built = Llm::buildRequest(QString::fromLatin1(row.base), QStringLiteral("/chat/completions"),
                                             std::nullopt, Llm::AuthStyle::Bearer);
        if (*row.url) {
            ASSERT_TRUE(std::holds_alternative<QNetworkRequest>(built)) << row.base;
            EXPECT_EQ(std::get<QNetworkRequest>(built).url().toString(), QLatin1String(row.url));
        } else {
            ASSERT_TRUE(std::holds_alternative<Error>(built)) << row.base;
            EXPECT_EQ(std::get<Error>(built), Error::InvalidUrl) << row.base;
            EXPECT_TRUE(log.has(QtWarningMsg, "Invalid LLM URL:")) << row.base;
        }
    }
}

TEST(LlmUrl, AKeyNeverTravelsInTheClear)
{
    const std::optional<QString> key = QStringLiteral("sk-test");
    const struct
    {
        const char* url;
        std::optional<QString> key;
        bool refused;
    } rows[] = {
        {"http://localhost:1234/v1", key, false},
        {"http://LocalHost:1234/v1", key, false},
        {"http://127.0.0.5/v1", key, false},
        {"http://[::1]:8080/v1", key, false},
        {"http://192.168.1.2/v1", key, true},
        {"http://llm.example/v1", key, true},
        {"http://localhost.llm.example/v1", key, true},
        {"https://llm.example/v1", key, false},
        {"http://llm.example/v1", std::nullopt, false},
        {"http://llm.example/v1", QString(), false},
    };
    for (const auto& row : rows) {
        const QUrl url(QString::fromLatin1(row.url));
        EXPECT_EQ(Llm::isInsecureApiKeyUrl(url, row.key), row.refused) << row.url;
        const auto built =
            Llm::buildRequest(QString::fromLatin1(row.url), QStringLiteral("/models"), row.key, Llm::AuthStyle::Bearer);
        if (row.refused) {
            EXPECT_EQ(std::get<Error>(built), Error::InsecureUrl) << row.url;
            continue;
        }
        const QNetworkRequest& request = std::get<QNetworkRequest>(built);
        EXPECT_EQ(request.hasRawHeader("Authorization"), row.key && !row.key->isEmpty()) << row.url;
        EXPECT_EQ(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                  int(QNetworkRequest::ManualRedirectPolicy));
    }
    const auto other = Llm::buildRequest(QStringLiteral("https://llm.example"), QStringLiteral("/models"), key,
                                         Llm::AuthStyle::XApiKey);
    EXPECT_EQ(std::get<QNetworkRequest>(other).rawHeader("x-api-key"), QByteArray("sk-test"));
    EXPECT_EQ(std::get<QNetworkRequest>(other).rawHeader("anthropic-version"), QByteArray("2023-06-01"));
    EXPECT_FALSE(std::get<QNetworkRequest>(other).hasRawHeader("Authorization"));
}

TEST(LlmStream, AStreamSplitAnywhereGivesTheSameDeltas)
{
    const QByteArray recorded =
        ": keep-alive\r\n\r\n"
        "event: message\r\ndata: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\r\n\r\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"こんに\"}}]}\r\n\r\n"
        "data:{\"choices\":[{\"delta\":{\"content\":\"ignored\"}}]}\n\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"ちは。\"}}]}\n\n"
        "data: not json\n\n"
        "data: {\"choices\":[],\"usage\":{\"prompt_tokens\":3,\"completion_tokens\":2,\"total_tokens\":5}}\n\n"
        "data: [DONE]\n\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"no newline\"}}]}";
    auto texts = [](const QList<QJsonObject>& objects) {
        QStringList out;
        for (const QJsonObject& object : objects) {
            if (const QString text = Llm::extractContent(object, {}); !text.isEmpty())
                out.append(text);
        }
        return out;
    };
    Llm::StreamParser whole;
    const QStringList expected = texts(whole.feed(recorded));
    EXPECT_EQ(expected, QStringList({"こんに", "ちは。"}));
    for (qsizetype split = 0; split <= recorded.size(); ++split) {
        Llm::StreamParser parser;
        QStringList got = texts(parser.feed(recorded.left(split)));
        got += texts(parser.feed(recorded.mid(split)));
        ASSERT_EQ(got, expected) << "split at " << split;
        EXPECT_TRUE(recorded.startsWith(parser.body())) << "split at " << split;
    }
}

// A server answering with one JSON document gets all of it read back, in however many pieces;
// of a stream only the piece with its first event is kept, the rest lives on as its text.
TEST(LlmStream, OnlyAnAnswerOfOneDocumentIsKeptWhole)
{
    const QByteArray document = "{\"choices\":[{\"message\":{\"content\":\"はい\"}}]}";
    Llm::StreamParser whole;
    for (qsizetype at = 0; at < document.size(); at += 7)
        EXPECT_TRUE(whole.feed(document.mid(at, 7)).isEmpty());
    EXPECT_EQ(whole.body(), document);

    const QByteArray first = "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n\n";
    const QByteArray rest = QByteArray("data: {\"choices\":[{\"delta\":{\"content\":\"b\"}}]}\n\n").repeated(1000);
    Llm::StreamParser stream;
    EXPECT_EQ(stream.feed(first).size(), 1);
    EXPECT_EQ(stream.feed(rest).size(), 1000);
    EXPECT_EQ(stream.body(), first);
}

// An answer of tens of megabytes: reading stops at the body's limit, the lines that fit are
// kept, and the end names the limit.
TEST_F(ClientTest, AnAnswerPastTheLimitIsCutThereAndSaysSo)
{
    const QString line = QStringLiteral("A sentence of the answer that never ends. ");
    ASSERT_TRUE(fixture.set({{"answer", line}, {"answer-repeat", "600000"}, {"piece-chars", "2000"}}));
    qsizetype kept = 0;
    QObject context;
    QObject::connect(&client, &LlmClient::deltaReceived, &context,
                     [&](const QString&, const QString& accumulated) { kept = accumulated.size(); });
    CaptureLog log;
    Outcome outcome(client);
    client.startRequest(kQuestion, QStringLiteral("model-a"), fixture.url() + QStringLiteral("/v1"), std::nullopt, {});
    ASSERT_TRUE(waitFor([&] { return !outcome.ended().isEmpty(); }, 120000));
    EXPECT_EQ(outcome.ended(), QStringLiteral("error"));
    EXPECT_EQ(outcome.error(), Error::ResponseTooLong);
    EXPECT_FALSE(client.isBusy());
    // What fits is kept: nearly the whole limit of answer text, never more.
    EXPECT_LE(kept, Llm::StreamParser::maxBodyBytes);
    EXPECT_GT(kept, Llm::StreamParser::maxBodyBytes / 2);
    EXPECT_LT(kept, line.size() * 600000);
    EXPECT_TRUE(log.has(QtWarningMsg, "LLM response exceeds its size limits"));
}

TEST(LlmStream, AnEndlessLineOrBodyOverflows)
{
    Llm::StreamParser line;
    line.feed("data: {\"choices\":[{\"delta\":{\"content\":\"");
    line.feed(QByteArray(Llm::StreamParser::maxLineBytes, 'x'));
    EXPECT_TRUE(line.overflowed());
    EXPECT_TRUE(line.feed("\"}}]}\n").isEmpty());

    Llm::StreamParser body;
    const QByteArray block = QByteArray(1000, ' ') + '\n';
    for (qsizetype total = 0; total <= Llm::StreamParser::maxBodyBytes; total += block.size())
        body.feed(block);
    EXPECT_TRUE(body.overflowed());
    EXPECT_LE(body.body().size(), Llm::StreamParser::maxBodyBytes);
}

TEST(LlmRedaction, SecretsAreMaskedAndTheRestKept)
{
    const struct
    {
        const char* text;
        const char* masked;
    } rows[] = {
        {"Authorization: Bearer sk-abc123", "Authorization: Bearer ***"},
        {"auth: basic dXNlcjpwYXNz, next", "auth: basic ***, next"},
        {R"({"api_key": "sk-live-1", "x": 1})", R"({"api_key": "***", "x": 1})"},
        {R"({"x-api-key":["k1"]})", R"({"x-api-key":["***"]})"},
        {"x-api-key: secretvalue", "x-api-key: ***"},
        {"https://llm.example/v1/models?api_key=abc&x=1", "https://llm.example/v1/models?api_key=***&x=1"},
        {"GET https://llm.example/v1?key=AIzaSecret failed", "GET https://llm.example/v1?key=*** failed"},
        {"http://user:pa55@llm.example/v1", "http://***@llm.example/v1"},
        {"your key my-own-key was refused", "your key *** was refused"},
        {"nothing secret here", "nothing secret here"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Llm::redactSecrets(QString::fromLatin1(row.text), QStringLiteral("my-own-key")),
                  QLatin1String(row.masked))
            << row.text;
}

TEST(LlmFixes, WhatARejectionNames)
{
    RequestOptions limited;
    limited.maxTokens = 100;
    const RequestOptions unlimited;
    const Llm::CompatibilityFlags none;
    using Llm::CompatibilityFix;
    const struct
    {
        const char* body;
        RequestOptions options;
        Llm::CompatibilityFlags used;
        std::optional<CompatibilityFix> fix;
    } rows[] = {
        {R"({"error":{"param":"temperature","message":"bad"}})", unlimited, none, CompatibilityFix::OmitTemperature},
        {R"({"error":{"param":"TEMPERATURE","message":"bad"}})", unlimited, none, CompatibilityFix::OmitTemperature},
        {R"({"error":{"message":"Temperature is not supported"}})", unlimited, none, CompatibilityFix::OmitTemperature},
        {R"({"error":{"param":"top_p","message":"temperature and top_p"}})", unlimited, none, std::nullopt},
        {R"({"error":{"param":"temperature"}})", unlimited, {true, false, false}, std::nullopt},
        {R"({"error":{"message":"'max_tokens' is unsupported, use 'max_completion_tokens'"}})", limited, none,
         CompatibilityFix::UseMaxCompletionTokens},
        {R"({"error":{"message":"'max_tokens' is unsupported, use 'max_completion_tokens'"}})", unlimited, none,
         std::nullopt},
        {R"({"error":{"param":"stream_options"}})", unlimited, none, CompatibilityFix::OmitStreamOptions},
        {"stream_options is not allowed", unlimited, none, CompatibilityFix::OmitStreamOptions},
        {"something else", unlimited, none, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Llm::classifyBadRequest(row.body, row.used, row.options), row.fix) << row.body;
}

TEST_F(ClientTest, AStreamedAnswerInPiecesOfAnySize)
{
    ASSERT_TRUE(fixture.isRunning());
    Outcome plain = ask();
    plain.context.reset(); // it hears no later request
    EXPECT_EQ(plain.ended(), QStringLiteral("finished"));
    EXPECT_EQ(plain.finalText(), QStringLiteral("echo: hello there"));
    EXPECT_EQ(plain.deltas(), QStringList({"echo", ": he", "llo ", "ther", "e"}));
    const QJsonObject body = fixture.body(0);
    EXPECT_EQ(body.value(QLatin1String("model")).toString(), QStringLiteral("model-a"));
    EXPECT_EQ(body.value(QLatin1String("stream")).toBool(), true);
    EXPECT_EQ(body.value(QLatin1String("temperature")).toDouble(), 0.7);
    EXPECT_FALSE(body.contains(QLatin1String("max_tokens")));
    EXPECT_TRUE(body.value(QLatin1String("stream_options")).toObject().value(QLatin1String("include_usage")).toBool());
    EXPECT_EQ(body.value(QLatin1String("messages")).toArray().size(), 2);
    EXPECT_EQ(
        fixture.requests().at(0).toObject().value(QLatin1String("headers")).toObject().value(QLatin1String("accept")),
        QStringLiteral("text/event-stream"));
    const QList<QList<std::pair<QString, QString>>> variants = {
        {{"chunk-bytes", "1"}},
        {{"chunk-bytes", "7"}, {"crlf", "1"}, {"chunk-delay-ms", "1"}},
        {{"done", "0"}, {"usage", "1"}},
    };
    for (const auto& variant : variants) {
        ASSERT_TRUE(fixture.set(variant));
        const Outcome split = ask();
        EXPECT_EQ(split.deltas(), plain.deltas()) << variant.first().first.toStdString();
        EXPECT_EQ(split.finalText(), plain.finalText());
        ASSERT_TRUE(fixture.reset());
    }
}

TEST_F(ClientTest, AnswersWithoutDeltas)
{
    ASSERT_TRUE(fixture.set({{"stream", "0"}}));
    const Outcome whole = ask();
    EXPECT_EQ(whole.ended(), QStringLiteral("finished"));
    EXPECT_EQ(whole.finalText(), QStringLiteral("echo: hello there"));
    EXPECT_TRUE(whole.deltas().isEmpty());

    const QList<QList<std::pair<QString, QString>>> empty = {{{"role-only", "1"}}, {{"no-space", "1"}}};
    for (const auto& variant : empty) {
        ASSERT_TRUE(fixture.reset());
        ASSERT_TRUE(fixture.set(variant));
        CaptureLog log;
        const Outcome nothing = ask();
        EXPECT_EQ(nothing.error(), Error::EmptyResponse) << variant.first().first.toStdString();
        EXPECT_TRUE(nothing.deltas().isEmpty());
        EXPECT_TRUE(log.has(QtWarningMsg, "LLM response content is empty."));
    }

    // An error object inside the stream is logged, masked, and yields no text.
    ASSERT_TRUE(fixture.reset());
    ASSERT_TRUE(fixture.set({{"error-object", "quota for key sk-mine used up"}}));
    CaptureLog log;
    const Outcome answered = ask(QStringLiteral("sk-mine"));
    EXPECT_EQ(answered.finalText(), QStringLiteral("echo: hello there"));
    EXPECT_TRUE(log.has(QtWarningMsg, "LLM server error: quota for key *** used up"));
    EXPECT_FALSE(log.has(QtWarningMsg, "sk-mine"));
}

TEST_F(ClientTest, RejectedParametersAreLeftOutAndRemembered)
{
    RequestOptions limited;
    limited.maxTokens = 64;
    const struct
    {
        const char* reject;
        const char* style;
        const char* key;
        const char* replacement;
        RequestOptions options;
    } rows[] = {
        {"temperature", "param", "temperature", nullptr, {}},
        {"temperature", "message", "temperature", nullptr, {}},
        {"max_tokens", "message", "max_tokens", "max_completion_tokens", limited},
        {"stream_options", "param", "stream_options", nullptr, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reject);
        LlmClient fresh(&network);
        ASSERT_TRUE(fixture.reset());
        ASSERT_TRUE(fixture.set({{"reject", row.reject}, {"reject-style", row.style}}));
        CaptureLog log;
        Outcome first(fresh);
        fresh.startRequest(kQuestion, QStringLiteral("model-a"), fixture.url(), std::nullopt, row.options);
        ASSERT_TRUE(first.wait());
        EXPECT_EQ(first.ended(), QStringLiteral("finished"));
        ASSERT_EQ(fixture.requests().size(), 2);
        EXPECT_TRUE(fixture.body(0).contains(QLatin1String(row.key)));
        EXPECT_FALSE(fixture.body(1).contains(QLatin1String(row.key)));
        if (row.replacement) {
            EXPECT_EQ(fixture.body(1).value(QLatin1String(row.replacement)).toInt(), 64);
        }
        EXPECT_TRUE(log.has(QtWarningMsg, "LLM request: retrying by"));

        // The same server and model: left out from the start.
        Outcome second(fresh);
        fresh.startRequest(kQuestion, QStringLiteral("model-a"), fixture.url() + QStringLiteral("/"), std::nullopt,
                           row.options);
        ASSERT_TRUE(second.wait());
        ASSERT_EQ(fixture.requests().size(), 3);
        EXPECT_FALSE(fixture.body(2).contains(QLatin1String(row.key)));
        // Another model: sent again.
        Outcome third(fresh);
        fresh.startRequest(kQuestion, QStringLiteral("model-b"), fixture.url(), std::nullopt, row.options);
        ASSERT_TRUE(third.wait());
        EXPECT_TRUE(fixture.body(3).contains(QLatin1String(row.key)));
    }
}

TEST_F(ClientTest, FailuresEndTheRequest)
{
    // A 400 after text has streamed is not retried.
    ASSERT_TRUE(fixture.set({{"status-after-deltas", "400"}}));
    const Outcome late = ask();
    EXPECT_EQ(late.error(), Error::RequestFailed);
    EXPECT_FALSE(late.deltas().isEmpty());
    EXPECT_EQ(fixture.requests().size(), 1);

    // Other statuses are not retried; the key the server echoes stays out of the log.
    ASSERT_TRUE(fixture.reset());
    ASSERT_TRUE(fixture.set({{"status", "500"}}));
    CaptureLog log;
    const Outcome failed = ask(QStringLiteral("sk-secret-42"));
    EXPECT_EQ(failed.error(), Error::RequestFailed);
    EXPECT_EQ(fixture.requests().size(), 1);
    EXPECT_TRUE(log.has(QtWarningMsg, "  HTTP status: 500"));
    EXPECT_TRUE(log.has(QtWarningMsg, "  Response body:"));
    EXPECT_FALSE(log.has(QtWarningMsg, "sk-secret-42"));
    EXPECT_FALSE(log.has(QtDebugMsg, "sk-secret-42"));

    // Redirects are answers, never followed.
    ASSERT_TRUE(fixture.reset());
    ASSERT_TRUE(fixture.set({{"redirect", "http://198.51.100.7/steal"}}));
    CaptureLog redirectLog;
    const Outcome redirected = ask(QStringLiteral("sk-secret-42"));
    EXPECT_EQ(redirected.error(), Error::Redirected) << "a redirect is said to be one, not an empty answer";
    EXPECT_EQ(fixture.requests().size(), 1);
    EXPECT_TRUE(redirectLog.has(QtWarningMsg, "LLM request refused: the server redirects to"));
    QSignalSpy modelsFailed(&client, &LlmClient::modelsFetchFailed);
    client.fetchModels(fixture.url() + QStringLiteral("/v1"), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return modelsFailed.count() == 1; }));
    EXPECT_EQ(modelsFailed.at(0).at(0).value<Error>(), Error::Redirected);

    // Refused before sending.
    Outcome insecure(client);
    client.startRequest(kQuestion, {}, QStringLiteral("http://192.168.1.2:8080/v1"), QStringLiteral("sk"), {});
    EXPECT_EQ(insecure.error(), Error::InsecureUrl);
    EXPECT_FALSE(client.isBusy());
}

TEST_F(ClientTest, ATimeoutCutsTheStreamAfterItsDeltas)
{
    ASSERT_TRUE(fixture.set({{"stall-after-deltas", "2"}}));
    RequestOptions options;
    options.timeoutMs = 1500;
    CaptureLog log;
    const Outcome outcome = ask(std::nullopt, options);
    EXPECT_EQ(outcome.deltas(), QStringList({"echo", ": he"}));
    EXPECT_EQ(outcome.error(), Error::Timeout);
    EXPECT_TRUE(outcome.finalText().isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, "LLM request timed out."));
}

TEST_F(ClientTest, OneRequestAtATimeAndCancel)
{
    ASSERT_TRUE(fixture.set({{"delay-ms", "3000"}}));
    Outcome outcome(client);
    bool busyInside = true;
    QObject::connect(&client, &LlmClient::requestEnded, &client, [&] { busyInside = client.isBusy(); });
    client.startRequest(kQuestion, {}, fixture.url(), std::nullopt, {});
    EXPECT_TRUE(client.isBusy());
    {
        CaptureLog log;
        client.startRequest(kQuestion, {}, fixture.url(), std::nullopt, {});
        EXPECT_TRUE(log.has(QtWarningMsg, "LlmClient::startRequest: request already in-flight, ignoring."));
    }
    client.cancel();
    EXPECT_EQ(outcome.ended(), QStringLiteral("ended")) << "before cancel returns";
    EXPECT_FALSE(busyInside);
    EXPECT_FALSE(client.isBusy());
    client.cancel(); // idle: nothing
    QTest::qWait(100);
    EXPECT_EQ(outcome.ended(), QStringLiteral("ended"));
}

TEST_F(ClientTest, TheModelsList)
{
    QSignalSpy received(&client, &LlmClient::modelsReceived);
    QSignalSpy failed(&client, &LlmClient::modelsFetchFailed);
    auto fetch = [&](const std::optional<QString>& key = std::nullopt) {
        received.clear();
        failed.clear();
        client.fetchModels(fixture.url() + QStringLiteral("/v1"), key);
        return waitFor([&] { return received.count() + failed.count() > 0; });
    };
    ASSERT_TRUE(fetch());
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList({"model-a", "model-b"}));

    ASSERT_TRUE(fixture.set({{"models-body", R"({"object":"list"})"}}));
    ASSERT_TRUE(fetch());
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList());
    ASSERT_TRUE(fixture.set({{"models-body", R"({"data":[{"id":""},{"id":"m1"},{"name":"x"},{"id":"m1"}]})"}}));
    ASSERT_TRUE(fetch());
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList({"m1", "m1"}));
    ASSERT_TRUE(fixture.set({{"models-body", "[1,2]"}}));
    ASSERT_TRUE(fetch());
    EXPECT_EQ(failed.at(0).at(0).value<Error>(), Error::EmptyResponse);

    // Bearer refused, x-api-key accepted: one retry.
    ASSERT_TRUE(fixture.reset());
    ASSERT_TRUE(fixture.set({{"models-need-x-api-key", "1"}}));
    ASSERT_TRUE(fetch(QStringLiteral("sk-models")));
    EXPECT_EQ(received.count(), 1);
    const QJsonArray log = fixture.requests();
    ASSERT_EQ(log.size(), 2);
    const QJsonObject retried = log.at(1).toObject().value(QLatin1String("headers")).toObject();
    EXPECT_EQ(retried.value(QLatin1String("x-api-key")).toString(), QStringLiteral("sk-models"));
    EXPECT_FALSE(retried.contains(QLatin1String("authorization")));
    // Without a key nothing is retried.
    ASSERT_TRUE(fetch());
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(fixture.requests().size(), 3);

    // A newer fetch supersedes the running one, which emits nothing.
    ASSERT_TRUE(fixture.reset());
    ASSERT_TRUE(fixture.set({{"delay-ms", "500"}}));
    received.clear();
    client.fetchModels(fixture.url(), std::nullopt);
    client.fetchModels(fixture.url(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return received.count() == 1; }));
    QTest::qWait(700);
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(failed.count(), 1);
}

} // namespace
