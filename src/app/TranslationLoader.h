#pragma once
#include <QPointer>
#include <QTranslator>
#include <QString>

class QTranslator;

namespace Vexalo::Orvena::Viza {

// Installs the translation of the configured language and swaps it when the language changes.
// Japanese is the source language and needs none. One translator is made on first use and
// reused for every later load.
class TranslationLoader
{
public:
    TranslationLoader();
    ~TranslationLoader();

    // "ja" removes the translator; the nine other keys load their file; anything else is
    // refused with a warning and the installed translation stays.
    void load(const QString& language);
    // A file at the same relative path in the program's own folder takes the place of the
    // compiled-in one (":/" followed by the path).
    void loadFile(const QString& path);
    void remove();

    // The translator's file path for a key; empty for "ja" and for unknown keys.
    static QString fileFor(const QString& language);
    QTranslator* translator() const { return current; }

private:
    QPointer<QTranslator> current;
};

} // namespace Vexalo::Orvena::Viza
