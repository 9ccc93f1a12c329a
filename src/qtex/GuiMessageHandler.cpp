#include "qtex/GuiMessageHandler.h"

#include "qtex/MessagePool.h"

namespace Vexalo::Orvena::QtEx {

GuiMessageHandler::GuiMessageHandler(QObject* parent)
    : QObject(parent)
{
}

GuiMessageHandler::~GuiMessageHandler() = default;

void GuiMessageHandler::setMessagePool(std::shared_ptr<MessagePool> newPool)
{
    pool = std::move(newPool);
}

void GuiMessageHandler::flush()
{
    if (!pool)
        return;
    for (const MessagePool::Message& message : pool->takeAll())
        emit viewportLog(message.file, message.line, message.message);
}

} // namespace Vexalo::Orvena::QtEx
