#include <csignal>

#include <utility>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include "online/account/CredentialBackend.h"
#include "online/account/CredentialStore.h"

using namespace Vexalo::Orvena::Viza::Keychain;

// The credential store where the secret service cannot serve it: a service that owns its name
// on the bus and never answers, and no session bus at all, as on a first start in a plain X
// session. Each start of the program is a child process of the test (the store leaves a
// service that gave out alone for the rest of its process); the test itself runs on a session
// bus with an unlocked keyring, the one a later start finds.
namespace {

const QString key = QStringLiteral("orvena VIZA refreshToken");
const QString apiKeyName = QStringLiteral("orvena VIZA aiApiKey");
const QString startVariable = QStringLiteral("VIZA_CREDENTIAL_START");

QString token()
{
    QString value;
    for (int i = 0; i < 3000; ++i)
        value += QLatin1Char("0123456789abcdef"[i % 16]);
    return value;
}

mode_t modeOf(const QString& path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

void removeCredentialFile()
{
    QDir(QFileInfo(credentialFilePath()).absolutePath()).removeRecursively();
}

// A service that takes every call and answers none.
class SilentService final : public QDBusVirtualObject
{
public:
    int calls = 0;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.type() == QDBusMessage::MethodCallMessage)
            ++calls;
        return true;
    }
};

// A keyring whose only collection is locked, as after a log-in that did not unlock it: it
// answers as the Secret Service does, and an access that needs the collection unlocked gets a
// prompt, which the desktop would show as a window of its own. The calls are counted by name.
class LockedKeyring final : public QDBusVirtualObject
{
public:
    explicit LockedKeyring(QDBusConnection bus)
        : bus(std::move(bus))
    {}
    QMap<QString, int> calls;
    // Whether the keyring holds the token (in its locked collection).
    bool holdsToken = false;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString name = message.member();
        ++calls[name];
        const QList<QVariant> in = message.arguments();
        if (name == QLatin1String("OpenSession")) {
            if (in.value(0).toString() != QLatin1String("plain"))
                return reply(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                                      QStringLiteral("only plain")));
            return reply(message.createReply(
                {QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(session))}));
        }
        if (name == QLatin1String("SearchItems")) {
            const auto attributes = qdbus_cast<QMap<QString, QString>>(in.value(0));
            QList<QDBusObjectPath> locked;
            if (holdsToken && attributes.value(QStringLiteral("user")) == key)
                locked.append(QDBusObjectPath(item));
            return reply(
                message.createReply({QVariant::fromValue(QList<QDBusObjectPath>()), QVariant::fromValue(locked)}));
        }
        if (name == QLatin1String("ReadAlias"))
            return reply(message.createReply({QVariant::fromValue(QDBusObjectPath(collection))}));
        if (name == QLatin1String("Unlock"))
            return reply(message.createReply(
                {QVariant::fromValue(QList<QDBusObjectPath>()), QVariant::fromValue(QDBusObjectPath(prompt))}));
        if (name == QLatin1String("CreateItem"))
            return reply(message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"),
                                                  QStringLiteral("the collection is locked")));
        if (name == QLatin1String("Prompt"))
            return reply(message.createReply());
        if (name == QLatin1String("Dismiss")) {
            QDBusMessage completed = QDBusMessage::createSignal(prompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                                                                QStringLiteral("Completed"));
            completed << true << QVariant::fromValue(QDBusVariant(QString()));
            bus.send(completed);
            return reply(message.createReply());
        }
        if (name == QLatin1String("Get"))
            return reply(message.createReply(
                {QVariant::fromValue(QDBusVariant(property(message.path(), in.value(1).toString())))}));
        if (name == QLatin1String("GetAll")) {
            QVariantMap all;
            for (const QString& each :
                 message.path() == collection
                     ? QStringList{QStringLiteral("Locked"), QStringLiteral("Label"), QStringLiteral("Items")}
                     : QStringList{QStringLiteral("Collections")})
                all.insert(each, property(message.path(), each));
            return reply(message.createReply(QVariant(all)));
        }
        return reply(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), name));
    }

    // The calls that would have shown the user a prompt, or asked for one.
    int promptsAsked() const { return calls.value(QStringLiteral("Unlock")) + calls.value(QStringLiteral("Prompt")); }

private:
    bool reply(const QDBusMessage& answer)
    {
        bus.send(answer);
        return true;
    }
    QVariant property(const QString& path, const QString& name) const
    {
        if (path == collection && name == QLatin1String("Locked"))
            return true;
        if (path == collection && name == QLatin1String("Label"))
            return QStringLiteral("Login");
        if (path == collection && name == QLatin1String("Items"))
            return QVariant::fromValue(holdsToken ? QList<QDBusObjectPath>{QDBusObjectPath(item)}
                                                  : QList<QDBusObjectPath>());
        if (name == QLatin1String("Collections"))
            return QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)});
        return {};
    }

    QDBusConnection bus;
    const QString collection = QStringLiteral("/org/freedesktop/secrets/collection/login");
    const QString item = QStringLiteral("/org/freedesktop/secrets/collection/login/1");
    const QString session = QStringLiteral("/org/freedesktop/secrets/session/1");
    const QString prompt = QStringLiteral("/org/freedesktop/secrets/prompt/1");
};

struct Finished
{
    bool finished = false;
    int code = -1;
    QByteArray output;
};

// Runs one start of the program (this test again, in the child's role) and waits for its end
// while this process's event loop runs, so the silent service takes its calls meanwhile.
Finished start(const QString& test, const QString& role, const QProcessEnvironment& environment)
{
    QProcess child;
    QProcessEnvironment childEnvironment = environment;
    childEnvironment.insert(startVariable, role);
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    if (child.waitForStarted(30000))
        loop.exec();
    Finished result;
    result.finished = child.state() == QProcess::NotRunning;
    if (!result.finished) {
        child.kill();
        child.waitForFinished(10000);
    }
    result.code = child.exitCode();
    result.output = child.readAll();
    return result;
}

void expectPassed(const Finished& run)
{
    EXPECT_TRUE(run.finished) << "the start hangs:\n" << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

// What a start does with the credentials, by its role.
void playStart(const QString& role)
{
    setSecretServiceTimeout(std::chrono::milliseconds(1500));
    if (role == QLatin1String("sign-in")) {
        // As the account manager's first start and sign-in, then the AI chat's key.
        EXPECT_TRUE(deleteChunkedPassword(key));
        EXPECT_TRUE(readChunkedPassword(key).isEmpty());
        EXPECT_TRUE(writeChunkedPassword(key, token()));
        EXPECT_EQ(readChunkedPassword(key), token());
        EXPECT_TRUE(writePassword(apiKeyName, QStringLiteral("sk-key")));
    } else if (role == QLatin1String("one-call")) {
        // A service that never answers holds the call for the wait it is given and no longer:
        // measured, against a loaded machine's delay, well short of a second wait.
        const std::chrono::milliseconds wait(2000), lateness(1500);
        setSecretServiceTimeout(wait);
        QElapsedTimer waited;
        waited.start();
        EXPECT_TRUE(readChunkedPassword(key).isEmpty());
        // The wait's timer is a coarse one, which may end a twentieth early.
        EXPECT_GE(waited.elapsed(), wait.count() * 19 / 20);
        EXPECT_LT(waited.elapsed(), (wait + lateness).count()) << "the service was waited for longer than its time-out";
    } else if (role == QLatin1String("next-start")) {
        EXPECT_EQ(readChunkedPassword(key), token());
        EXPECT_EQ(readPassword(apiKeyName), QStringLiteral("sk-key"));
    } else if (role == QLatin1String("guarded")) {
        // As the program's start: the guard first, then Qt's own users of the bus.
        preventSessionBusAutolaunch();
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
        EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
        EXPECT_TRUE(writeChunkedPassword(key, token()));
        EXPECT_EQ(readChunkedPassword(key), token());
    } else {
        ADD_FAILURE() << "unknown start " << role.toStdString();
    }
}

// The processes whose environment carries the mark: those this test's starts left behind.
QList<qint64> processesMarked(const QByteArray& mark)
{
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            found.append(pid);
    }
    return found;
}

QString commandOf(qint64 pid)
{
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return command.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(command.readAll().replace('\0', ' ')) : QString();
}

// A process this test started, ended with it.
struct Helper
{
    QProcess process;
    ~Helper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000)) {
                process.kill();
                process.waitForFinished(10000);
            }
        }
    }
    // The first line the helper prints, within the limit.
    QByteArray firstLine()
    {
        QElapsedTimer waited;
        waited.start();
        while (!process.canReadLine() && waited.elapsed() < 30000 && process.state() != QProcess::NotRunning)
            process.waitForReadyRead(1000);
        return process.readLine().trimmed();
    }
};

} // namespace

TEST(SecretServiceAway, ASilentServiceLeavesTheTokenInTheOwnerOnlyFileForTheNextStart)
{
    const QString test = QStringLiteral("SecretServiceAway.ASilentServiceLeavesTheTokenInTheOwnerOnlyFileForTheNextStart");
    if (qEnvironmentVariableIsSet("VIZA_CREDENTIAL_START"))
        return playStart(qEnvironmentVariable("VIZA_CREDENTIAL_START"));
    removeCredentialFile();

    Helper bus;
    bus.process.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const QString address = QString::fromUtf8(bus.firstLine());
    ASSERT_FALSE(address.isEmpty()) << "no bus of the test's own";
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("silent secret service"));
    ASSERT_TRUE(connection.isConnected());
    SilentService silent;
    ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));

    QProcessEnvironment silentSession = QProcessEnvironment::systemEnvironment();
    silentSession.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // What one call that never gets an answer costs the service, for the comparison below.
    expectPassed(start(test, QStringLiteral("one-call"), silentSession));
    QCoreApplication::processEvents();
    const int callsOfOne = silent.calls;
    EXPECT_GT(callsOfOne, 0) << "the silent service was never asked";

    // The first start signs in: each of its operations returns, the first after the time-out,
    // the others without asking the service again.
    expectPassed(start(test, QStringLiteral("sign-in"), silentSession));
    QCoreApplication::processEvents();
    EXPECT_EQ(silent.calls, 2 * callsOfOne);
    const QString file = credentialFilePath();
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(file).absolutePath()), 0700u);

    // The next start, the service as silent as before, reads the token without a sign-in.
    expectPassed(start(test, QStringLiteral("next-start"), silentSession));
    EXPECT_TRUE(QFile::exists(file));

    // A later start that reaches a keyring that answers moves everything into it.
    connection.unregisterService(QStringLiteral("org.freedesktop.secrets"));
    expectPassed(start(test, QStringLiteral("next-start"), QProcessEnvironment::systemEnvironment()));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(readChunkedPassword(key), token());
    EXPECT_TRUE(deleteChunkedPassword(key));
    EXPECT_TRUE(deletePassword(apiKeyName));
    QDBusConnection::disconnectFromBus(QStringLiteral("silent secret service"));
}

// Without a session bus (none named, none at $XDG_RUNTIME_DIR/bus) in an X session whose
// dbus-launch would start one, the credentials go to the file and nothing is launched, with and
// without the guard the program starts with.
TEST(SecretServiceAway, WithoutASessionBusNothingIsLaunched)
{
    const QString test = QStringLiteral("SecretServiceAway.WithoutASessionBusNothingIsLaunched");
    if (qEnvironmentVariableIsSet("VIZA_CREDENTIAL_START"))
        return playStart(qEnvironmentVariable("VIZA_CREDENTIAL_START"));
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty());

    Helper display;
    display.process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                   QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                   QStringLiteral("-screen"), QStringLiteral("0"),
                                                   QStringLiteral("64x64x24")});
    const QByteArray number = display.firstLine();
    ASSERT_FALSE(number.isEmpty()) << "no X server";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray mark = "VIZA_BUS_TEST_MARK=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);

    for (const QString& role : {QStringLiteral("sign-in"), QStringLiteral("guarded")}) {
        SCOPED_TRACE(role.toStdString());
        removeCredentialFile();
        QProcessEnvironment plainX = QProcessEnvironment::systemEnvironment();
        plainX.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        plainX.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number));
        plainX.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // The store alone: the test's application draws nowhere.
        plainX.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        plainX.insert(QString::fromLatin1(mark.split('=').first()), QString::fromLatin1(mark.split('=').last()));
        expectPassed(start(test, role, plainX));
        EXPECT_EQ(modeOf(credentialFilePath()), 0600u);
        // A bus launched through X stays as long as the X server; the start has ended by now.
        const QList<qint64> left = processesMarked(mark);
        for (const qint64 pid : left) {
            ADD_FAILURE() << "left behind: " << pid << " " << commandOf(pid).toStdString();
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
    }
    removeCredentialFile();
}

// The guard keeps an address already named, names the user's bus at its standard place (escaped
// as bus addresses are, so the bus libraries connect to it), and otherwise one that fails at once.
TEST(SecretServiceAway, TheGuardNamesTheUsersBusOrNone)
{
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.path() + QStringLiteral("/run time,=%");
    ASSERT_TRUE(QDir().mkpath(runtime));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere/else");
    preventSessionBusAutolaunch();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/somewhere/else"));

    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(sessionBusConfigured());
    preventSessionBusAutolaunch();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    EXPECT_FALSE(sessionBusConfigured());

    Helper bus;
    const QString socket = runtime + QStringLiteral("/bus");
    bus.process.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--address=unix:path=") +
                           QString::fromLatin1(QFile::encodeName(socket).toPercentEncoding("/"))});
    ASSERT_FALSE(bus.firstLine().isEmpty()) << "no bus at " << socket.toStdString();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(sessionBusConfigured());
    preventSessionBusAutolaunch();
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(address.startsWith("unix:path=")) << address.constData();
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("guarded"));
        EXPECT_TRUE(connection.isConnected()) << address.constData();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("guarded"));

    qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// A keyring whose collection is locked, with no prompt to unlock it, refuses to take the token:
// it goes to the file as where no keyring runs, and the next start reads it from there.
// A locked keyring on the desktop's bus, whose unlock prompt would open a window of its own:
// the starts never ask for it (nor for the unlock that raises it), keep the token in the
// owner-only file, and the next start reads it from there, without a prompt either; a keyring
// that holds the token in its locked collection is not asked to unlock it.
TEST(SecretServiceAway, ALockedKeyringIsNeverAskedToPrompt)
{
    const QString test = QStringLiteral("SecretServiceAway.ALockedKeyringIsNeverAskedToPrompt");
    if (qEnvironmentVariableIsSet("VIZA_CREDENTIAL_START"))
        return playStart(qEnvironmentVariable("VIZA_CREDENTIAL_START"));
    removeCredentialFile();
    qDBusRegisterMetaType<QMap<QString, QString>>();

    Helper bus;
    bus.process.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const QString address = QString::fromUtf8(bus.firstLine());
    ASSERT_FALSE(address.isEmpty()) << "no bus of the test's own";
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("locked keyring"));
    ASSERT_TRUE(connection.isConnected());
    LockedKeyring keyring(connection);
    ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/"), &keyring, QDBusConnection::SubPath));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
    desktop.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    expectPassed(start(test, QStringLiteral("sign-in"), desktop));
    QCoreApplication::processEvents();
    EXPECT_FALSE(keyring.calls.isEmpty()) << "the keyring was never asked";
    EXPECT_EQ(keyring.promptsAsked(), 0) << "the starts asked for the unlock prompt";
    EXPECT_EQ(modeOf(credentialFilePath()), 0600u);

    expectPassed(start(test, QStringLiteral("next-start"), desktop));
    QCoreApplication::processEvents();
    EXPECT_EQ(keyring.promptsAsked(), 0) << "the next start asked for the unlock prompt";

    // The keyring holds an older token, locked: reading it would prompt, so the start does not.
    keyring.holdsToken = true;
    expectPassed(start(test, QStringLiteral("next-start"), desktop));
    QCoreApplication::processEvents();
    EXPECT_GT(keyring.calls.value(QStringLiteral("SearchItems")), 0);
    EXPECT_EQ(keyring.promptsAsked(), 0) << "reading the locked token asked for the unlock prompt";

    connection.unregisterService(QStringLiteral("org.freedesktop.secrets"));
    QDBusConnection::disconnectFromBus(QStringLiteral("locked keyring"));
    removeCredentialFile();
}

TEST(SecretServiceAway, ALockedKeyringLeavesTheTokenInTheFile)
{
    const QString test = QStringLiteral("SecretServiceAway.ALockedKeyringLeavesTheTokenInTheFile");
    if (qEnvironmentVariableIsSet("VIZA_CREDENTIAL_START"))
        return playStart(qEnvironmentVariable("VIZA_CREDENTIAL_START"));
    removeCredentialFile();
    QDBusMessage lock = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(lock, QDBus::Block, 30000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();

    QProcessEnvironment locked = QProcessEnvironment::systemEnvironment();
    // No display for the unlock prompt.
    locked.remove(QStringLiteral("DISPLAY"));
    locked.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    expectPassed(start(test, QStringLiteral("sign-in"), locked));
    EXPECT_EQ(modeOf(credentialFilePath()), 0600u);
    expectPassed(start(test, QStringLiteral("next-start"), locked));
    removeCredentialFile();
}
