#pragma once
#include <QPointer>
#include <QTranslator>
#include <QString>

class QTranslator;

namespace Vexalo::Orvena::Viza {

// Installs the translation of the configured language and swaps it when the language changes.
// Japanese is the source language and needs none. One translator is made on first use and
// reused for every later load; beneath it lies the English one, so a text a language lacks is
// shown in English rather than in the Japanese source.
class TranslationLoader
{
public:
    TranslationLoader();
    ~TranslationLoader();

    // "ja" removes the translators; the nine other keys load their file; anything else is
    // refused with a warning and the installed translation stays.
    void load(const QString& language);
    // A file at the same relative path in the program's own folder takes the place of the
    // compiled-in one (":/" followed by the path).
    void loadFile(const QString& path);
    void remove();

    // The translator's file path for a key; empty for "ja" and for unknown keys.
    static QString fileFor(const QString& language);
    QTranslator* translator() const { return current; }
    // The English translator beneath the chosen one; null until a language other than English
    // and Japanese was loaded.
    QTranslator* fallback() const { return english; }

private:
    QPointer<QTranslator> current;
    QPointer<QTranslator> english;
};

} // namespace Vexalo::Orvena::Viza
