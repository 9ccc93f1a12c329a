#include "qtex/MessagePool.h"

namespace Vexalo::Orvena::QtEx {

void MessagePool::add(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Message entry{type,
                  message,
                  QString::fromUtf8(context.file),
                  QString::fromUtf8(context.function),
                  context.line,
                  QString::fromUtf8(context.category)};
    const std::lock_guard lock(mutex);
    messages.append(std::move(entry));
}

QList<MessagePool::Message> MessagePool::takeAll()
{
    const std::lock_guard lock(mutex);
    return std::exchange(messages, {});
}

} // namespace Vexalo::Orvena::QtEx
