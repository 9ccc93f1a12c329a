#pragma once
#include <memory>

#include <QObject>
#include <QString>

namespace Vexalo::Orvena::QtEx {

class MessagePool;

// Drains a MessagePool on the thread it belongs to (the GUI thread) and hands each message to
// a log view through viewportLog.
class GuiMessageHandler : public QObject
{
    Q_OBJECT
public:
    explicit GuiMessageHandler(QObject* parent = nullptr);
    ~GuiMessageHandler() override;

    void setMessagePool(std::shared_ptr<MessagePool> pool);
    // One viewportLog per message taken, oldest first; a message added meanwhile waits for the
    // next flush. Nothing without a pool.
    void flush();

signals:
    void viewportLog(QString file, int line, QString msg);

private:
    std::shared_ptr<MessagePool> pool;
};

} // namespace Vexalo::Orvena::QtEx
