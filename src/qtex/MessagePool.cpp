#include "qtex/MessagePool.h"

#include <algorithm>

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
    if (messages.size() < capacity) {
        messages.append(std::move(entry));
        return;
    }
    // Full: the newest takes the place of the oldest, with no allocation and no shifting.
    messages[first] = std::move(entry);
    first = (first + 1) % messages.size();
}

QList<MessagePool::Message> MessagePool::takeAll()
{
    const std::lock_guard lock(mutex);
    QList<Message> taken = std::exchange(messages, {});
    if (first > 0)
        std::rotate(taken.begin(), taken.begin() + first, taken.end());
    first = 0;
    return taken;
}

void MessagePool::setCapacity(qsizetype newCapacity)
{
    const std::lock_guard lock(mutex);
    if (first > 0)
        std::rotate(messages.begin(), messages.begin() + first, messages.end());
    first = 0;
    capacity = std::max<qsizetype>(newCapacity, 1);
    if (messages.size() > capacity)
        messages.remove(0, messages.size() - capacity);
}

qsizetype MessagePool::size()
{
    const std::lock_guard lock(mutex);
    return messages.size();
}

} // namespace Vexalo::Orvena::QtEx
