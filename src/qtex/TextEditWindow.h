#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::QtEx {

class TextEdit;

// A small editor for one text file: File > save writes it back, File > exit closes the window.
class TextEditWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit TextEditWindow(const QString& path = QString());

    TextEdit* editor() const { return textEdit; }

public slots:
    // Replaces the file's content with the text; false, with a warning, when the file is missing
    // or could not be written whole (the file then keeps its earlier content).
    bool save();

private:
    QString path;
    QPointer<TextEdit> textEdit;
};

} // namespace Vexalo::Orvena::QtEx
