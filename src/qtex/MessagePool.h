#pragma once
#include <mutex>
#include <utility>

#include <QList>
#include <QString>
#include <QtGlobal>

namespace Vexalo::Orvena::QtEx {

// The mailbox between a log hook, which may run on any thread, and a log view on the GUI thread
// (GuiMessageHandler). Shared through a std::shared_ptr by the hook and the handler.
//
// A thread that logs every frame keeps adding while nobody flushes (the log view closed), so
// the pool keeps only the newest messages; the older ones are dropped.
class MessagePool
{
public:
    static constexpr qsizetype defaultCapacity = 10000;

    struct Message
    {
        int type = QtDebugMsg;
        QString message;
        // Empty, and line 0, when the log context names none.
        QString file;
        QString function;
        int line = 0;
        QString category;
    };

    // Takes a message handler's own arguments, so a hook can pass them straight on. Logs
    // nothing, so a hook may call it without fear of re-entering itself.
    void add(QtMsgType type, const QMessageLogContext& context, const QString& message);
    // All messages added so far, oldest first; the pool is empty afterwards.
    QList<Message> takeAll();

    // How many messages are kept between two takeAll calls (at least one).
    void setCapacity(qsizetype capacity);
    qsizetype size();

private:
    std::mutex mutex;
    // A ring once full: `first` is where the oldest message kept lies.
    QList<Message> messages;
    qsizetype first = 0;
    qsizetype capacity = defaultCapacity;
};

} // namespace Vexalo::Orvena::QtEx
