#pragma once
// Script files in the test's home, a recorder the scripts write to, and the helpers every
// script test uses: a started model framework and the shortened watchdog.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJSEngine>
#include <QObject>
#include <QSaveFile>
#include <QStringList>
#include <QUuid>

#include "script/ScriptContext.h"
#include "script/ScriptWatchdog.h"

namespace ScriptTest {

namespace Fw = Vexalo::Orvena::Framework;

// A folder of its own below the test's home.
class ScriptFolder
{
public:
    ScriptFolder()
        : dir(QDir::home().filePath(QStringLiteral("scripts-") + QUuid::createUuid().toString(QUuid::Id128)))
    {
        QDir().mkpath(dir);
    }
    QString path(const QString& name) const { return QDir(dir).filePath(name); }
    // Written in place, as a plain editor does.
    QString write(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
        return path(name);
    }

    const QString dir;
};

// What scripts tell the test: scripts call log.add(text).
class Recorder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void add(const QString& line) { lines.append(line); }
    QStringList lines;
};

inline void expose(Fw::ScriptContext* context, const QString& name, QObject* object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    context->engine()->globalObject().setProperty(name, context->engine()->newQObject(object));
}

// A global of the script, read from outside the script's calls.
inline QJSValue global(Fw::ScriptContext* context, const QString& name)
{
    return context->engine()->globalObject().property(name);
}

inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Short limits, so a script that never ends is cut off quickly; the defaults come back after.
class ShortLimits
{
public:
    explicit ShortLimits(std::chrono::milliseconds limit = std::chrono::milliseconds(250))
        : previous(Fw::ScriptWatchdog::limits())
    {
        Fw::ScriptWatchdog::setLimits({limit, limit});
    }
    ~ShortLimits() { Fw::ScriptWatchdog::setLimits(previous); }

private:
    Fw::ScriptTimeLimits previous;
};

} // namespace ScriptTest
