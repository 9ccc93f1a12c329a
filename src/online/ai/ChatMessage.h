#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Llm {

// One message of an LLM conversation: "user", "assistant" or "system", and its text.
struct ChatMessage
{
    QString role;
    QString content;
};

} // namespace Vexalo::Orvena::Llm

Q_DECLARE_METATYPE(Vexalo::Orvena::Llm::ChatMessage)
