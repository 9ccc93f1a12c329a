#pragma once
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

class QNetworkAccessManager;
class QSocketNotifier;

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

// The host's live mode: the live core with the real plug-in manager, the demo character in a
// scene of its own, updated at 30 frames a second, and the manager listening on loopback.
// Standard input stands for the user's switch in the plug-in window, one line each:
//   enable <row>    approves and enables the row;
//   disable <row>   disables it;
//   track <row>     the scene models choose the row's plug-in as their tracking device;
//   quit            ends the run in order (the installed plug-ins are stored), as the end of
//                   the input does.
// Each command is acknowledged with {"ack": command, "row": row, "done": bool}.
class LiveHost : public QObject
{
public:
    LiveHost();
    ~LiveHost() override;

    // False when the demo character or the server could not be set up; the reason is on stderr.
    bool start(quint16 port);
    quint16 port() const;

private:
    void readCommands();
    void command(const QByteArray& line);

    QTemporaryDir folder;
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<Vexalo::Orvena::Viza::VizaCore> core;
    QTimer frames;
    qint64 frameNs = 0;
    QSocketNotifier* input = nullptr;
    QByteArray pendingInput;
};
