// viza-voice-data: the voice data this build's engine library reads, as a folder and as the zip
// archive the program downloads ("dict" with the dictionary folder, "models/vvms" with one small
// voice model file per file of the style table, naming its style ids).
//   viza-voice-data <folder> [--zip <archive>] [--omit <file.vvm>]...
#include <clocale>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "framework/loading/Archive.h"
#include "online/voice/VoiceStyle.h"

using namespace Vexalo::Orvena;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString folder;
    QString zip;
    QStringList omitted;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--zip") && i + 1 < args.size())
            zip = args[++i];
        else if (args[i] == QLatin1String("--omit") && i + 1 < args.size())
            omitted.append(args[++i]);
        else if (folder.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            folder = args[i];
        else {
            std::fprintf(stderr, "viza-voice-data: unexpected argument %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: viza-voice-data <folder> [--zip <archive>] [--omit <file.vvm>]...\n");
        return 2;
    }
    const QDir root(folder);
    const QString dictionary = QStringLiteral("dict/open_jtalk_dic_utf_8-1.11");
    if (!root.mkpath(dictionary) || !root.mkpath(QStringLiteral("models/vvms"))) {
        std::fprintf(stderr, "viza-voice-data: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    QStringList entries{dictionary + QStringLiteral("/README")};
    if (!writeFile(root.filePath(entries.first()), "The dictionary of the voice data of this build.\n"))
        return 1;
    for (const QString& vvm : Voicevox::requiredVvmFileNames()) {
        if (omitted.contains(vvm))
            continue;
        QByteArray text = "orvena-vvm 1\n";
        for (const Voicevox::VoiceStyle& style : Voicevox::builtInVoiceStyles()) {
            if (Voicevox::vvmFileForStyle(quint32(style.styleId())) == vvm)
                text += QByteArray::number(style.styleId()) + ' ';
        }
        text += '\n';
        const QString entry = QStringLiteral("models/vvms/") + vvm;
        if (!writeFile(root.filePath(entry), text))
            return 1;
        entries.append(entry);
    }
    if (!zip.isEmpty()) {
        try {
            if (!writeFile(zip, Framework::writeZip(entries, root.absolutePath())))
                return 1;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "viza-voice-data: %s\n", error.what());
            return 1;
        }
    }
    return 0;
}
