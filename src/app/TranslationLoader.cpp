#include "app/TranslationLoader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace Vexalo::Orvena::Viza {

namespace {

// A property bound to nothing but a qsTr() text is translated in the context of its file's name
// without ".qml" ("Foo.ui" for a form "Foo.ui.qml"), while every other qsTr() call of the same
// file asks for "Foo". The translation files keep a form's texts under "Foo.ui", where lupdate
// collects them; a form's texts are found under either name.
class FormAwareTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (!text.isEmpty() || !context)
            return text;
        const QByteArrayView name(context);
        const QByteArray other = name.endsWith(".ui") ? name.chopped(3).toByteArray() : name.toByteArray() + ".ui";
        return QTranslator::translate(other.constData(), source, disambiguation, n);
    }
};

// A file at the path in the program's own folder, else the compiled-in one. A translator whose
// file did not load stays empty and translates nothing.
void loadInto(QTranslator& translator, const QString& path)
{
    // Only the program's own folder may override a translation: the folder the program was
    // started from is anyone's to write into.
    const QString local = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    if (QFileInfo::exists(local)) {
        if (!translator.load(local))
            qWarning() << "Failed to load .qm";
    } else if (!translator.load(QStringLiteral(":/") + path)) {
        qWarning() << "Failed to load .qm! (qrc)";
    }
}

} // namespace

TranslationLoader::TranslationLoader() = default;

// The translator lives until the process ends: QML bindings may still consult it while the
// engine is torn down.
TranslationLoader::~TranslationLoader() = default;

QString TranslationLoader::fileFor(const QString& language)
{
    static const char* const keys[] = {"en", "zh-Hans", "ko", "zh-Hant", "th", "id", "es", "pt", "vi"};
    for (const char* key : keys) {
        if (language == QLatin1String(key))
            return QStringLiteral("translation/tr_%1.qm").arg(language);
    }
    return {};
}

void TranslationLoader::load(const QString& language)
{
    if (language == QLatin1String("ja")) {
        remove();
        return;
    }
    const QString file = fileFor(language);
    if (file.isEmpty()) {
        qWarning() << "Unknown Language" << language;
        return;
    }
    loadFile(file);
}

void TranslationLoader::loadFile(const QString& path)
{
    remove();
    if (!current)
        current = new FormAwareTranslator;
    loadInto(*current, path);
    const QString englishFile = fileFor(QStringLiteral("en"));
    if (path != englishFile) {
        if (!english) {
            english = new FormAwareTranslator;
            loadInto(*english, englishFile);
        }
        // Installed first, so the chosen language is asked before it.
        QCoreApplication::installTranslator(english);
    }
    QCoreApplication::installTranslator(current);
}

void TranslationLoader::remove()
{
    if (current)
        QCoreApplication::removeTranslator(current);
    if (english)
        QCoreApplication::removeTranslator(english);
}

} // namespace Vexalo::Orvena::Viza
