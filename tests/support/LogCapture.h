#pragma once
// Collects the Qt log messages of a test while it lives, and restores the previous handler.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace TestSupport {

class LogCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString text;
    };

    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)) { current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<Message>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

    // Messages of that type whose text contains `part`.
    int count(QtMsgType type, const QString& part) const
    {
        int n = 0;
        for (const Message& m : m_messages)
            n += m.type == type && m.text.contains(part);
        return n;
    }
    int warnings(const QString& part = {}) const { return count(QtWarningMsg, part); }
    int debugs(const QString& part = {}) const { return count(QtDebugMsg, part); }
    QStringList texts(QtMsgType type) const
    {
        QStringList out;
        for (const Message& m : m_messages) {
            if (m.type == type)
                out.append(m.text);
        }
        return out;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (LogCapture* capture = current())
            capture->m_messages.append({type, text});
    }

    QtMessageHandler m_previous;
    QList<Message> m_messages;
};

} // namespace TestSupport
