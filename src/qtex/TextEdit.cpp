#include "qtex/TextEdit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>
#include <QStringListModel>

#include "qtex/SyntaxHighlighter.h"

namespace Vexalo::Orvena::QtEx {

TextEdit::TextEdit()
{
    setPlaceholderText(tr("This TextEdit provides autocompletions for words that have more than 3 characters. You "
                          "can trigger autocompletion using ") +
                       QKeySequence(QStringLiteral("Ctrl+E")).toString(QKeySequence::NativeText));
}

void TextEdit::setCompletionWords(const QStringList& words)
{
    auto* wordCompleter = new QCompleter(this);
    QStringList sorted = words;
    sorted.sort(Qt::CaseInsensitive);
    wordCompleter->setModel(new QStringListModel(sorted, wordCompleter));
    wordCompleter->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    wordCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    wordCompleter->setWrapAround(false);
    new SyntaxHighlighter(words, document());
    attachCompleter(wordCompleter);
}

void TextEdit::attachCompleter(QCompleter* newCompleter)
{
    if (completer)
        completer->disconnect(this);
    completer = newCompleter;
    if (!completer)
        return;
    completer->setWidget(this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, &TextEdit::insertCompletion);
}

void TextEdit::insertCompletion(const QString& completion)
{
    if (!completer || completer->widget() != this)
        return;
    const qsizetype extra = completion.length() - completer->completionPrefix().length();
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Left);
    cursor.movePosition(QTextCursor::EndOfWord);
    cursor.insertText(completion.right(extra));
    setTextCursor(cursor);
}

QString TextEdit::wordUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

void TextEdit::focusInEvent(QFocusEvent* event)
{
    if (completer)
        completer->setWidget(this);
    QTextEdit::focusInEvent(event);
}

void TextEdit::keyPressEvent(QKeyEvent* event)
{
    if (completer && completer->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            event->ignore();
            return;
        default:
            break;
        }
    }
    const bool shortcut = (event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_E;
    if (!completer || !shortcut)
        QTextEdit::keyPressEvent(event);
    if (!completer)
        return;
    const bool controlOrShift = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (controlOrShift && event->text().isEmpty())
        return;
    const bool modified = event->modifiers() != Qt::NoModifier && !controlOrShift;
    static const QString endOfWord = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?,./;'[]\\-=");
    const QString prefix = wordUnderCursor();
    if (!shortcut && (modified || event->text().isEmpty() || prefix.length() < 3 ||
                      endOfWord.contains(event->text().right(1)))) {
        completer->popup()->hide();
        return;
    }
    if (prefix != completer->completionPrefix()) {
        completer->setCompletionPrefix(prefix);
        completer->popup()->setCurrentIndex(completer->completionModel()->index(0, 0));
    }
    QRect rect = cursorRect();
    rect.setWidth(completer->popup()->sizeHintForColumn(0) +
                  completer->popup()->verticalScrollBar()->sizeHint().width());
    completer->complete(rect);
}

} // namespace Vexalo::Orvena::QtEx
