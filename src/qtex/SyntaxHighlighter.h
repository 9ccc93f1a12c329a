#pragma once

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace Vexalo::Orvena::QtEx {

// Colours keywords, double-quoted strings, line comments and block comments of a script.
class SyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    SyntaxHighlighter(const QStringList& keywords, QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightRule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };

    QList<HighlightRule> rules;
    QRegularExpression blockCommentStart{QStringLiteral("/\\*")};
    QRegularExpression blockCommentEnd{QStringLiteral("\\*/")};
    QTextCharFormat keywordFormat;
    QTextCharFormat lineCommentFormat;
    QTextCharFormat blockCommentFormat;
    QTextCharFormat stringFormat;
};

} // namespace Vexalo::Orvena::QtEx
