// Stores an effect document as the effects of the last closed scene in a settings file, as the
// program keeps them, so the next start composes its window with those effects:
//   mainwindow_bench_effect <settings.ini> <effect.json>
// A Gui application, so the stored values of Gui types (the layout's matrix) are read and
// written back as they are, not dropped as unknown types.
#include <cstdio>

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QVariant>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mainwindow_bench_effect <settings.ini> <effect.json>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    QSettings ini(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    ini.setValue(QStringLiteral("lastEffect"), QVariant(document));
    ini.sync();
    return ini.status() == QSettings::NoError ? 0 : 1;
}
