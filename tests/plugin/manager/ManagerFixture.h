#pragma once
// A live core with its plug-in manager listening on a free loopback port, and plug-ins that
// talk to it over real WebSocket connections.
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>

#include "app/ImageProvider.h"
#include "core/CoreFixture.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManager.h"
#include "plugin/api/PluginTestSupport.h"

namespace plugin_manager_test {

using namespace Vexalo::Orvena::Viza;
using plugin_test::Client;
using plugin_test::request;

// Every warning and info line of the process while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        current = this;
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&mutex);
        return captured;
    }
    bool contains(const QString& text) const
    {
        for (const QString& line : lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (LogCapture* capture = current) {
            QMutexLocker lock(&capture->mutex);
            capture->captured << message;
        }
        if (current && current->previous)
            current->previous(type, context, message);
    }
    static inline LogCapture* current = nullptr;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList captured;
};

class ManagerTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        FullCoreTest::SetUp();
        manager = core->apiPluginManager();
        ASSERT_NE(manager, nullptr);
        list = manager->pluginList();
    }

    void listen()
    {
        manager->setPort(0);
        manager->startListening();
        ASSERT_TRUE(manager->isListening());
    }

    std::unique_ptr<Client> connect()
    {
        auto client = std::make_unique<Client>();
        if (!client->open(quint16(manager->port())))
            return nullptr;
        return client;
    }

    // A plug-in that registered on a connection of its own; its token is in `token`.
    std::unique_ptr<Client> registered(const QString& name, QString* token = nullptr)
    {
        auto client = connect();
        if (!client)
            return nullptr;
        const QJsonObject answer =
            client->ask(request("RegisterPlugin", {{"Name", name}, {"Developer", "Dev"}, {"Version", "1.0"}}));
        if (token)
            *token = data(answer).value("Token").toString();
        return client;
    }

    void enable(const QString& token, bool on = true)
    {
        list->setData(list->index(list->rowOf(token)), on, int(ApiPluginList::Role::pluginEnabled));
        // The connected plug-in's enabled notice arrives before the next answer is awaited.
        plugin_test::settle();
    }

    // The answer to one request, past the events that came before it.
    static QJsonObject answer(Client& client, const QJsonObject& message)
    {
        qsizetype next = client.frames.size();
        client.send(message);
        for (;; ++next) {
            if (!client.waitFrames(next + 1))
                return {};
            if (client.message(next).value("Type").toString() != "Event")
                return client.message(next);
        }
    }

    static QJsonObject data(const QJsonObject& message) { return message.value("Data").toObject(); }
    static QString errorType(const QJsonObject& message) { return data(message).value("ErrorType").toString(); }

    ApiPluginManager* manager = nullptr;
    ApiPluginList* list = nullptr;
};

} // namespace plugin_manager_test
