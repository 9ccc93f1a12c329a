#include "qtex/ShownText.h"

#include <QChar>

namespace Vexalo::Orvena::QtEx {

namespace {

// Real writing stacks two or three marks on a letter; more only paint over the rows around.
constexpr int maxMarks = 4;
constexpr char16_t ellipsis = u'\u2026';

bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isDirectional(char32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

QString shown(const QString& text, qsizetype limit, bool keepBreaks)
{
    limit = qMax<qsizetype>(limit, 1);
    QString out;
    out.reserve(qMin(text.size(), limit));
    // What lies between the last character shown and the next: one space, or line breaks.
    bool space = false;
    int breaks = 0;
    int marks = 0;
    bool cut = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        const bool carriageReturn = c == u'\r';
        i += units;
        if (isLineBreak(c)) {
            // CR LF is one break.
            if (carriageReturn && i < size && text.at(i) == u'\n')
                ++i;
            if (keepBreaks)
                ++breaks;
            else
                space = true;
            continue;
        }
        if (c == u'\t') {
            space = true;
            continue;
        }
        if (isControl(c) || isDirectional(c))
            continue;
        if (isMark(c)) {
            if (marks >= maxMarks)
                continue;
            ++marks;
        } else if (QChar::category(c) != QChar::Other_Format) {
            marks = 0;
        }
        QString piece;
        if (!out.isEmpty()) {
            if (breaks > 0)
                piece.fill(u'\n', breaks);
            else if (space && !out.endsWith(u' '))
                piece = QStringLiteral(" ");
        }
        breaks = 0;
        space = false;
        if (units == 2) {
            piece.append(QChar::highSurrogate(c));
            piece.append(QChar::lowSurrogate(c));
        } else {
            piece.append(QChar(char16_t(c)));
        }
        if (out.size() + piece.size() > limit) {
            cut = true;
            break;
        }
        out.append(piece);
    }
    if (cut) {
        // Room for the ellipsis, taking whole characters off the end.
        while (!out.isEmpty() && out.size() > limit - 1)
            out.chop(out.size() >= 2 && out.back().isLowSurrogate() && out.at(out.size() - 2).isHighSurrogate() ? 2
                                                                                                                : 1);
        while (out.endsWith(u' ') || out.endsWith(u'\n'))
            out.chop(1);
        out.append(QChar(ellipsis));
    }
    return out;
}

} // namespace

QString shownLine(const QString& text, qsizetype limit)
{
    return shown(text, limit, false);
}

QString shownParagraph(const QString& text, qsizetype limit)
{
    return shown(text, limit, true);
}

} // namespace Vexalo::Orvena::QtEx
