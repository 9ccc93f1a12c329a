#pragma once

#include <QPointer>
#include <QStringList>
#include <QTextEdit>

#include <QCompleter>

namespace Vexalo::Orvena::QtEx {

// A plain-text area with a word-completion popup: it opens by itself once the word being
// typed has three characters, and Ctrl+E opens it for any prefix.
class TextEdit : public QTextEdit
{
    Q_OBJECT
public:
    TextEdit();

    void setCompletionWords(const QStringList& words);
    void attachCompleter(QCompleter* completer);
    QCompleter* attachedCompleter() const { return completer; }

public slots:
    void insertCompletion(const QString& completion);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString wordUnderCursor() const;

    QPointer<QCompleter> completer;
};

} // namespace Vexalo::Orvena::QtEx
