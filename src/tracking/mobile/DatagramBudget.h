#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

namespace Vexalo::Orvena::Viza {

// What one turn of the event loop gives a UDP receiver: at most this many datagrams, the rest
// on a later turn (the system's buffer drops what it cannot hold). A flood from anywhere on the
// network then slows the values down but never holds the window and its timers.
constexpr int maxDatagramsPerTurn = 32;

// Warnings about datagrams that could not be read, at most one a second: the first line as it
// is, then the number of the others, under the receiver's label, once a second while they keep
// coming.
class DatagramWarnings
{
public:
    explicit DatagramWarnings(QString label, int intervalMs = 1000);

    void warn(const QString& line);

private:
    QString m_label;
    QTimer m_timer;
    int m_suppressed = 0;
};

} // namespace Vexalo::Orvena::Viza
