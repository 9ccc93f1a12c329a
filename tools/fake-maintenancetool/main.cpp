// A stand-in for the installer's maintenance tool, driven by a JSON state file beside it
// (<program>.json):
//   "version":  what "--version" prints (nothing when empty)
//   "packages": [{"name", "displayName", "installed", "offered", "size", "dependencies"}]
//   "exit":     {"<command>": code}  the exit code of a command ("list", "--version", ...)
//   "delayMs":  {"<command>": ms}    a wait before it answers
//   "hang":     ["<command>", ...]   commands that never end
//   "logLines": the number of log lines before the XML (2 when absent)
//   "silentAfterUpdateMs": how long "--version" prints nothing after an update
// It answers "--version", "list", "search" and "check-updates", changes its installed state on
// "install" and "update", and on "--start-updater" writes its arguments to <program>.updater.
// Every call is appended to <program>.calls as one line, the arguments separated by tabs.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QVersionNumber>

#include <cstdio>

namespace {

QString attribute(const QString& value)
{
    QString text = value;
    text.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
    text.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return text;
}

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool hasUpdate(const QJsonObject& p)
{
    const QString installed = p.value("installed").toString();
    const QString offered = p.value("offered").toString();
    return !installed.isEmpty() && !offered.isEmpty() &&
           QVersionNumber::fromString(offered) > QVersionNumber::fromString(installed);
}

QString sizeAttribute(const char* name, const QJsonObject& p)
{
    if (!p.contains("size"))
        return {};
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name)).arg(p.value("size").toVariant().toULongLong());
}

QString dependencyAttribute(const QJsonObject& p)
{
    if (!p.contains("dependencies"))
        return {};
    return QStringLiteral(" dependencies=\"%1\"").arg(attribute(p.value("dependencies").toString()));
}

QString listXml(const QJsonArray& packages)
{
    QString xml = QStringLiteral("<localpackages>\n");
    for (const QJsonValue& value : packages) {
        const QJsonObject p = value.toObject();
        if (p.value("installed").toString().isEmpty())
            continue;
        xml += QStringLiteral("    <package name=\"%1\" displayname=\"%2\" version=\"%3\"%4%5/>\n")
                   .arg(attribute(p.value("name").toString()), attribute(p.value("displayName").toString()),
                        attribute(p.value("installed").toString()), sizeAttribute("uncompressedsize", p),
                        dependencyAttribute(p));
    }
    return xml + QStringLiteral("</localpackages>\n");
}

QString searchXml(const QJsonArray& packages)
{
    QString xml = QStringLiteral("<availablepackages>\n");
    for (const QJsonValue& value : packages) {
        const QJsonObject p = value.toObject();
        if (p.value("offered").toString().isEmpty())
            continue;
        const QString installed = p.value("installed").toString();
        xml += QStringLiteral("    <package name=\"%1\" displayname=\"%2\" version=\"%3\"%4%5%6/>\n")
                   .arg(attribute(p.value("name").toString()), attribute(p.value("displayName").toString()),
                        attribute(p.value("offered").toString()),
                        installed.isEmpty() ? QString()
                                            : QStringLiteral(" installedVersion=\"%1\"").arg(attribute(installed)),
                        sizeAttribute("uncompressedsize", p), dependencyAttribute(p));
    }
    return xml + QStringLiteral("</availablepackages>\n");
}

QString updatesXml(const QJsonArray& packages)
{
    QString xml = QStringLiteral("<updates>\n");
    for (const QJsonValue& value : packages) {
        const QJsonObject p = value.toObject();
        if (!hasUpdate(p))
            continue;
        xml += QStringLiteral("    <update id=\"%1\" name=\"%2\" version=\"%3\"%4/>\n")
                   .arg(attribute(p.value("name").toString()), attribute(p.value("displayName").toString()),
                        attribute(p.value("offered").toString()), sizeAttribute("size", p));
    }
    return xml + QStringLiteral("</updates>\n");
}

bool save(const QString& path, const QJsonObject& state)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(state).toJson());
    return file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QStringList arguments = QCoreApplication::arguments().mid(1);

    QFile calls(self + QStringLiteral(".calls"));
    if (calls.open(QIODevice::Append))
        calls.write(arguments.join(u'\t').toUtf8() + '\n');
    calls.close();

    QFile stateFile(self + QStringLiteral(".json"));
    QJsonObject state;
    if (stateFile.open(QIODevice::ReadOnly))
        state = QJsonDocument::fromJson(stateFile.readAll()).object();
    stateFile.close();

    const QString command = arguments.value(0);
    const int delay = state.value("delayMs").toObject().value(command).toInt();
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));
    if (state.value("hang").toArray().contains(command)) {
        for (;;)
            QThread::sleep(1);
    }
    const int exitCode = state.value("exit").toObject().value(command).toInt();
    const int logLines = state.contains("logLines") ? state.value("logLines").toInt() : 2;
    auto log = [logLines] {
        for (int i = 0; i < logLines; ++i)
            print(QStringLiteral("[%1] Fetching the repository's metadata... %2%\n").arg(i * 7).arg((i + 1) * 50));
    };
    QJsonArray packages = state.value("packages").toArray();

    if (command == QLatin1String("--version")) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now >= state.value("silentUntil").toVariant().toLongLong() && !state.value("version").toString().isEmpty())
            print(state.value("version").toString() + u'\n');
    } else if (command == QLatin1String("list")) {
        log();
        print(listXml(packages));
    } else if (command == QLatin1String("search")) {
        log();
        print(searchXml(packages));
    } else if (command == QLatin1String("check-updates")) {
        log();
        print(updatesXml(packages));
    } else if (command == QLatin1String("install") || command == QLatin1String("update")) {
        const QString name = arguments.value(1);
        bool changed = false;
        for (qsizetype i = 0; i < packages.size(); ++i) {
            QJsonObject p = packages[i].toObject();
            if (p.value("name").toString() != name)
                continue;
            const bool installing = command == QLatin1String("install");
            if (installing ? !p.value("installed").toString().isEmpty() || p.value("offered").toString().isEmpty()
                           : !hasUpdate(p))
                break;
            p.insert("installed", p.value("offered"));
            packages[i] = p;
            changed = true;
            break;
        }
        if (!changed) {
            print(QStringLiteral("Nothing to %1 for %2\n").arg(command, name));
            return exitCode != 0 ? exitCode : 1;
        }
        if (exitCode == 0) {
            state.insert("packages", packages);
            if (command == QLatin1String("update"))
                state.insert("silentUntil",
                             QDateTime::currentMSecsSinceEpoch() + state.value("silentAfterUpdateMs").toInt());
            save(self + QStringLiteral(".json"), state);
        }
    } else if (command == QLatin1String("--start-updater")) {
        QSaveFile marker(self + QStringLiteral(".updater"));
        if (marker.open(QIODevice::WriteOnly)) {
            marker.write(arguments.join(u' ').toUtf8() + '\n');
            marker.commit();
        }
    } else {
        print(QStringLiteral("Unknown command: %1\n").arg(command));
        return 2;
    }
    return exitCode;
}
