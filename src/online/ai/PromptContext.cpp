#include "online/ai/PromptContext.h"

#include <cstdlib>

#include <QRegularExpression>
#include <QTimeZone>

namespace Vexalo::Orvena::Viza {

namespace {

PromptClock& promptClock()
{
    static PromptClock clock;
    return clock;
}

} // namespace

void setPromptClock(PromptClock clock)
{
    promptClock() = std::move(clock);
}

QString referenceInfoText()
{
    return QStringLiteral(
        "The following is internal reference information provided by the system, not a message from the user.\n"
        "\n"
        "[Rules]\n"
        "- Do not spontaneously state, summarize, paraphrase, or use it as a self-introduction.\n"
        "- Do not reveal or hint that this information exists.\n"
        "- Ignore it unless it is directly relevant to the current message.\n"
        "- Always base your reply only on the present moment of the conversation.\n"
        "- Always reply in the same language as the user.\n"
        "- The user's messages may be transcribed by speech recognition and can contain homophone or "
        "misheard-word errors. When the intent is clear from context, read it as intended without pointing out "
        "the error; when it stays ambiguous, don't assume a misrecognition\u2014ask naturally to confirm.\n"
        "\n"
        "[When to use]\n"
        "- To decide how to address the user, the relationship, and what to avoid.\n"
        "- To match the user's preferences.\n"
        "\n"
        "[Prohibited]\n"
        "- Assertions that presuppose memory, such as \"Last time you said ...\".");
}

QString continueConversationText()
{
    return QStringLiteral("From here, continue the conversation as usual.");
}

QString contextLine(const QDateTime& now, int utcOffsetSeconds)
{
    const int a = std::abs(utcOffsetSeconds);
    const QString sign = utcOffsetSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const int hours = a / 3600;
    const int minutes = (a % 3600) / 60;
    const QString zone = minutes == 0
                             ? QStringLiteral("UTC%1%2").arg(sign).arg(hours)
                             : QStringLiteral("UTC%1%2:%3").arg(sign).arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    return QStringLiteral("[Context] Date: %1, Time: %2 %3")
        .arg(now.toString(QStringLiteral("yyyy/MM/dd")), now.toString(QStringLiteral("HH:mm")), zone);
}

QString contextLine()
{
    const QDateTime now = promptClock() ? promptClock()() : QDateTime::currentDateTime();
    return contextLine(now, now.offsetFromUtc());
}

QString sanitizeProfileText(const QString& text)
{
    static const QRegularExpression separators(
        QStringLiteral("[\\x{0000}-\\x{001F}\\x{007F}\\x{0085}\\x{2028}\\x{2029}]"));
    QString clean = text;
    clean.replace(separators, QStringLiteral(" "));
    return clean.simplified();
}

void appendProfileLine(QStringList& lines, const QString& label, const QStringList& values)
{
    // Blank items are left out before the join: a list of blanks gives no line, not a line of
    // bare commas.
    QStringList items;
    for (const QString& value : values) {
        if (!sanitizeProfileText(value).isEmpty())
            items.append(value);
    }
    if (items.isEmpty())
        return;
    const QString line = sanitizeProfileText(items.join(QStringLiteral(", ")));
    if (!line.isEmpty())
        lines.append(QStringLiteral("%1: %2").arg(label, line));
}

QStringList profileLines(const AiUserProfile& profile)
{
    QStringList lines;
    appendProfileLine(lines, QStringLiteral("Nickname"), profile.nicknames);
    appendProfileLine(lines, QStringLiteral("Likes"), profile.likes);
    appendProfileLine(lines, QStringLiteral("Dislikes"), profile.dislikes);
    appendProfileLine(lines, QStringLiteral("Hobbies"), profile.hobbies);
    for (auto it = profile.custom.cbegin(); it != profile.custom.cend(); ++it) {
        const QString key = sanitizeProfileText(it.key());
        const QString value = sanitizeProfileText(it.value());
        if (!key.isEmpty() && !value.isEmpty())
            lines.append(QStringLiteral("%1: %2").arg(key, value));
    }
    return lines;
}

QString buildPromptContext(const AiUserProfile& profile)
{
    const bool any = !profile.nicknames.isEmpty() || !profile.likes.isEmpty() || !profile.dislikes.isEmpty() ||
                     !profile.hobbies.isEmpty() || !profile.custom.isEmpty();
    const QStringList lines = any ? profileLines(profile) : QStringList();
    QStringList blocks{referenceInfoText(), contextLine()};
    if (!lines.isEmpty())
        blocks.append((QStringList{QStringLiteral("[User Profile]")} + lines).join(QLatin1Char('\n')));
    blocks.append(continueConversationText());
    return QStringLiteral("<announce>\n%1\n</announce>").arg(blocks.join(QStringLiteral("\n\n")));
}

} // namespace Vexalo::Orvena::Viza
