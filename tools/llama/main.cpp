// llama-server (stand-in): the local LLM server as the program starts it, answering
// deterministically.
//
//   llama-server -hf OWNER/NAME[:TAG] -t N -tb N --cache-type-k T --cache-type-v T -np N --port P [--mlock]
//
// With -hf it "downloads" the model into the cache folder (LLAMA_CACHE, else the user's cache
// folder followed by "llama.cpp"): a sparse file of 100 MiB and one byte named after the model,
// unless one is there already. Then it listens on 127.0.0.1 at the port and says so on standard
// error. GET /props gives the context size; POST /chat/completions answers one emotion word
// chosen from the last user message. With --version alone it says "version: 0 (stand-in)".
//
// VIZA_LLAMA_STANDIN holds switches separated by ";" (the program passes it through: it strips
// only names that begin with "LLAMA_"):
//   download-delay-ms=N   wait before the model file is written
//   stderr-file=PATH      write that file's lines to standard error before listening
//   split-lines           write every log line in two pieces, 100 ms apart, cut inside
//                         "listening on" or "error"
//   error-loading         say "error loading model" and never listen (the process stays)
//   no-listen             never listen, say nothing more
//   crash-before-listen   abort before listening
//   listen-twice          say "listening on" twice
//   crash-after-ms=N      abort N ms after listening
//   exit-after-ms=N       exit normally N ms after listening
//   error-after-ms=N      write an error line N ms after listening and go on
//   refuse=N              the Nth chat request (from 1) is answered with 500
//   props-body=JSON       the body of /props
//   request-log=PATH      append "METHOD PATH" of every request to that file
//   launch-file=PATH      write the process id, the arguments and the LLAMA_ variables there (JSON)
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

#include "LoopbackHttp.h"

namespace {

constexpr qint64 modelBytes = 100 * 1024 * 1024 + 1;

struct Switches
{
    QHash<QString, QString> values;
    bool has(const char* name) const { return values.contains(QLatin1String(name)); }
    QString text(const char* name) const { return values.value(QLatin1String(name)); }
    int number(const char* name) const { return values.value(QLatin1String(name)).toInt(); }
};

Switches readSwitches()
{
    Switches switches;
    const QString all = qEnvironmentVariable("VIZA_LLAMA_STANDIN");
    for (const QString& entry : all.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        switches.values.insert(entry.left(equals).trimmed(), equals < 0 ? QString() : entry.mid(equals + 1));
    }
    return switches;
}

bool splitLines = false;

void writeError(const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

void say(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (!splitLines) {
        writeError(bytes);
        return;
    }
    // Cut inside the words a reader looks for, so that neither piece holds them whole.
    qsizetype cut = bytes.size() / 2;
    for (const char* word : {"listening on", "error"}) {
        if (const qsizetype at = bytes.indexOf(word); at >= 0) {
            cut = at + 3;
            break;
        }
    }
    writeError(bytes.left(cut));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    writeError(bytes.mid(cut));
}

QString cacheFolder()
{
    const QString configured = qEnvironmentVariable("LLAMA_CACHE");
    if (!configured.isEmpty())
        return QDir(configured).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/llama.cpp");
}

// "owner/name-GGUF:TAG" is kept as "owner_name-GGUF_name-TAG.gguf".
QString modelFileName(const QString& model)
{
    const qsizetype colon = model.lastIndexOf(QLatin1Char(':'));
    const QString repository = colon < 0 ? model : model.left(colon);
    const QString tag = colon < 0 ? QStringLiteral("Q4_K_M") : model.mid(colon + 1);
    QString name = repository.section(QLatin1Char('/'), -1);
    if (name.endsWith(QLatin1String("-GGUF"), Qt::CaseInsensitive))
        name.chop(5);
    return QString(repository).replace(QLatin1Char('/'), QLatin1Char('_')) + QLatin1Char('_') + name +
           QLatin1Char('-') + tag + QStringLiteral(".gguf");
}

bool fetchModel(const QString& model, int delayMs, QString* path)
{
    const QString folder = cacheFolder();
    *path = folder + QLatin1Char('/') + modelFileName(model);
    if (QFileInfo(*path).size() >= modelBytes)
        return true;
    say(QStringLiteral("common_download_file_single: downloading %1 to %2").arg(model, *path));
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (!QDir().mkpath(folder))
        return false;
    const QString partial = *path + QStringLiteral(".downloadInProgress");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(modelBytes))
        return false;
    file.close();
    QFile::remove(*path);
    return QFile::rename(partial, *path);
}

// The emotion word whose keyword appears last in the text; "neutral" without one.
QString emotionWord(const QString& text)
{
    static const QList<std::pair<QString, QString>> keywords = {
        {QStringLiteral("happy"), QStringLiteral("joy")},    {QStringLiteral("glad"), QStringLiteral("joy")},
        {QStringLiteral("joy"), QStringLiteral("joy")},      {QStringLiteral("嬉"), QStringLiteral("joy")},
        {QStringLiteral("angry"), QStringLiteral("anger")},  {QStringLiteral("anger"), QStringLiteral("anger")},
        {QStringLiteral("怒"), QStringLiteral("anger")},     {QStringLiteral("sad"), QStringLiteral("sadness")},
        {QStringLiteral("悲"), QStringLiteral("sadness")},   {QStringLiteral("surprise"), QStringLiteral("surprise")},
        {QStringLiteral("wow"), QStringLiteral("surprise")}, {QStringLiteral("驚"), QStringLiteral("surprise")},
        {QStringLiteral("afraid"), QStringLiteral("fear")},  {QStringLiteral("fear"), QStringLiteral("fear")},
        {QStringLiteral("怖"), QStringLiteral("fear")},
    };
    const QString lower = text.toLower();
    qsizetype latest = -1;
    QString word = QStringLiteral("neutral");
    for (const auto& [keyword, answer] : keywords) {
        const qsizetype at = lower.lastIndexOf(keyword);
        if (at > latest) {
            latest = at;
            word = answer;
        }
    }
    return word;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

int usage(const QString& argument)
{
    say(QStringLiteral("error: invalid argument: %1").arg(argument));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As the real server answers it, on standard error; the program tells the stand-in by it.
    if (app.arguments().mid(1) == QStringList{QStringLiteral("--version")}) {
        writeError("version: 0 (stand-in)\nbuilt as the stand-in of the local LLM server\n");
        return 0;
    }
    const Switches switches = readSwitches();
    splitLines = switches.has("split-lines");

    QString model;
    int port = 8080;
    int threads = 0;
    int parallel = 1;
    const QStringList args = app.arguments().mid(1);
    const QStringList withValue = {QStringLiteral("-hf"),
                                   QStringLiteral("-t"),
                                   QStringLiteral("-tb"),
                                   QStringLiteral("--cache-type-k"),
                                   QStringLiteral("--cache-type-v"),
                                   QStringLiteral("-np"),
                                   QStringLiteral("--port")};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& name = args.at(i);
        if (name == QLatin1String("--mlock"))
            continue;
        if (!withValue.contains(name) || i + 1 >= args.size())
            return usage(name);
        const QString value = args.at(++i);
        bool ok = true;
        if (name == QLatin1String("-hf"))
            model = value;
        else if (name == QLatin1String("--port"))
            port = value.toInt(&ok);
        else if (name == QLatin1String("-t"))
            threads = value.toInt(&ok);
        else if (name == QLatin1String("-np"))
            parallel = value.toInt(&ok);
        else if (name == QLatin1String("-tb"))
            value.toInt(&ok);
        if (!ok)
            return usage(name + QLatin1Char(' ') + value);
    }
    if (switches.has("launch-file")) {
        QJsonObject variables;
        const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
        for (const QString& entry : environment) {
            if (entry.startsWith(QLatin1String("LLAMA_")))
                variables.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        }
        QFile launch(switches.text("launch-file"));
        if (launch.open(QIODevice::WriteOnly))
            launch.write(compact({{QStringLiteral("pid"), QCoreApplication::applicationPid()},
                                  {QStringLiteral("arguments"), QJsonArray::fromStringList(args)},
                                  {QStringLiteral("environment"), variables}}));
    }
    say(QStringLiteral("build: stand-in"));
    say(QStringLiteral("system info: n_threads = %1").arg(threads));
    if (switches.has("crash-before-listen"))
        std::abort();

    QString modelPath;
    if (!model.isEmpty() && !fetchModel(model, switches.number("download-delay-ms"), &modelPath)) {
        say(QStringLiteral("error: failed to download model %1").arg(model));
        return 1;
    }
    say(QStringLiteral("llama_model_loader: loaded meta data from %1").arg(modelPath));
    if (switches.has("stderr-file")) {
        QFile extra(switches.text("stderr-file"));
        if (extra.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : extra.readAll().split('\n'))
                say(QString::fromUtf8(line));
        }
    }
    if (switches.has("error-loading")) {
        say(QStringLiteral("llama_model_load: error loading model: the stand-in was asked to fail"));
        return app.exec();
    }
    if (switches.has("no-listen"))
        return app.exec();

    QTcpServer server;
    int chatRequests = 0;
    const QString requestLog = switches.text("request-log");
    serveHttpRequests(&server, &app, [&](QTcpSocket* socket, const HttpRequest& request) {
        const QString path = request.url.path();
        if (!requestLog.isEmpty()) {
            QFile log(requestLog);
            if (log.open(QIODevice::Append))
                log.write(request.method + ' ' + path.toUtf8() + '\n');
        }
        if (request.method == "GET" && path == QLatin1String("/props")) {
            const QByteArray body = switches.has("props-body")
                                        ? switches.text("props-body").toUtf8()
                                        : compact({{QStringLiteral("default_generation_settings"),
                                                    QJsonObject{{QStringLiteral("n_ctx"), 4096}}},
                                                   {QStringLiteral("total_slots"), parallel},
                                                   {QStringLiteral("model_path"), modelPath}});
            respondHttp(socket, 200, body);
            return;
        }
        if (request.method == "POST" && path.endsWith(QLatin1String("/chat/completions"))) {
            if (++chatRequests == switches.number("refuse")) {
                respondHttp(socket, 500, "{\"error\":{\"code\":500,\"message\":\"refused\"}}");
                return;
            }
            QString lastUser;
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            for (const QJsonValue& message : body.value(QLatin1String("messages")).toArray()) {
                if (message.toObject().value(QLatin1String("role")).toString() == QLatin1String("user"))
                    lastUser = message.toObject().value(QLatin1String("content")).toString();
            }
            const QJsonObject answer{
                {QStringLiteral("object"), QStringLiteral("chat.completion")},
                {QStringLiteral("model"), model},
                {QStringLiteral("choices"),
                 QJsonArray{QJsonObject{
                     {QStringLiteral("index"), 0},
                     {QStringLiteral("finish_reason"), QStringLiteral("stop")},
                     {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                             {QStringLiteral("content"), emotionWord(lastUser)}}}}}},
                {QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), 40},
                                                      {QStringLiteral("completion_tokens"), 1},
                                                      {QStringLiteral("total_tokens"), 41}}}};
            respondHttp(socket, 200, compact(answer));
            return;
        }
        respondHttp(socket, 404, "{\"error\":{\"code\":404,\"message\":\"File Not Found\"}}");
    });
    if (port <= 0 || port > 65535 || !server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        say(QStringLiteral("error: couldn't bind HTTP server socket, hostname: 127.0.0.1, port: %1").arg(port));
        return 1;
    }
    const QString listening =
        QStringLiteral("main: server is listening on http://127.0.0.1:%1 - starting the main loop").arg(port);
    say(listening);
    if (switches.has("listen-twice"))
        say(listening);
    if (switches.has("crash-after-ms"))
        QTimer::singleShot(switches.number("crash-after-ms"), [] { std::abort(); });
    if (switches.has("exit-after-ms"))
        QTimer::singleShot(switches.number("exit-after-ms"), &app, [] { QCoreApplication::exit(0); });
    if (switches.has("error-after-ms"))
        QTimer::singleShot(switches.number("error-after-ms"),
                           [] { say(QStringLiteral("srv  update_slots: error: the stand-in was asked to fail")); });
    return app.exec();
}
