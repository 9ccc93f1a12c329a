#pragma once
#include <memory>

#include <QObject>

#include "plugin/ApiPluginRecord.h"

namespace Vexalo::Orvena::Viza {

class ApiPluginList;

// The installed plug-ins and the plug-in API's listening switch and port. This build opens no
// server socket: listening is a state that settings and screens follow.
class ApiPluginManager : public QObject
{
    Q_OBJECT
public:
    explicit ApiPluginManager(QObject* parent = nullptr);
    ~ApiPluginManager() override;

    ApiPluginList* pluginList() const;
    void addPlugin(const ApiPluginRecord& record);

    int port() const;
    void setPort(int port);
    bool isListening() const;
    void setListening(bool on);

    // Connects to the download manager of the core this manager belongs to.
    void bindDownloadManager();

signals:
    void portChanged(int port);
    void listeningChanged(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
