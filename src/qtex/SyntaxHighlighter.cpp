#include "qtex/SyntaxHighlighter.h"

#include <QGuiApplication>
#include <QPalette>

namespace Vexalo::Orvena::QtEx {

SyntaxHighlighter::SyntaxHighlighter(const QStringList& keywords, QTextDocument* document)
    : QSyntaxHighlighter(document)
{
    const QPalette palette = QGuiApplication::palette();
    keywordFormat.setFontWeight(700);
    lineCommentFormat.setFontItalic(true);
    lineCommentFormat.setForeground(palette.placeholderText());
    blockCommentFormat.setForeground(palette.placeholderText());
    stringFormat.setForeground(palette.link());

    for (const QString& keyword : keywords)
        rules.append({QRegularExpression(QStringLiteral("\\b") + keyword + QStringLiteral("\\b")), keywordFormat});
    rules.append({QRegularExpression(QStringLiteral("\".*\"")), stringFormat});
    rules.append({QRegularExpression(QStringLiteral("//[^\n]*")), lineCommentFormat});
}

void SyntaxHighlighter::highlightBlock(const QString& text)
{
    for (const HighlightRule& rule : rules) {
        auto matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
        }
    }
    setCurrentBlockState(0);

    qsizetype start = 0;
    if (previousBlockState() != 1) {
        start = text.indexOf(blockCommentStart);
        if (start < 0)
            return;
    }
    while (start >= 0) {
        const auto end = blockCommentEnd.match(text, start);
        qsizetype length;
        if (!end.hasMatch()) {
            setCurrentBlockState(1);
            length = text.length() - start;
        } else {
            length = end.capturedEnd() - start;
        }
        setFormat(int(start), int(length), blockCommentFormat);
        start = text.indexOf(blockCommentStart, start + length);
    }
}

} // namespace Vexalo::Orvena::QtEx
