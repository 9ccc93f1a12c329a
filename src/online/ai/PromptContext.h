#pragma once
#include <functional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/settings/AiConfig.h"

namespace Vexalo::Orvena::Viza {

// The announce text the model reads before the conversation: how to treat background
// information, the date and time, and what it should know of the user.
QString buildPromptContext(const AiUserProfile& profile);
QString contextLine();
// The line for a given local time and its UTC offset in seconds.
QString contextLine(const QDateTime& now, int utcOffsetSeconds);
QStringList profileLines(const AiUserProfile& profile);
void appendProfileLine(QStringList& lines, const QString& label, const QStringList& values);
// One line: control and line-separator characters become spaces, runs of blanks one space.
QString sanitizeProfileText(const QString& text);
QString referenceInfoText();
QString continueConversationText();

// The clock the context line reads; the system's local time unless a test sets its own.
using PromptClock = std::function<QDateTime()>;
void setPromptClock(PromptClock clock);

} // namespace Vexalo::Orvena::Viza
