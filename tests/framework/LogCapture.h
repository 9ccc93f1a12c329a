#pragma once
// Collects the Qt messages logged while it lives (and still passes none on), so tests can
// check what the program logs. Messages come from any thread (a model's textures are decoded
// on the pool's): the list is kept under a lock, and read as a copy.
#include <QString>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace FrameworkTest {

struct LoggedMessage
{
    QtMsgType type;
    std::string category;
    std::string text;
};

class LogCapture
{
public:
    LogCapture()
    {
        clear();
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedMessage> all() const
    {
        std::lock_guard lock(mutex());
        return messages();
    }
    void clear()
    {
        std::lock_guard lock(mutex());
        messages().clear();
    }
    // Whether a message of the type carries exactly the text.
    bool has(QtMsgType type, const std::string& text) const
    {
        std::lock_guard lock(mutex());
        for (const LoggedMessage& m : messages())
            if (m.type == type && m.text == text)
                return true;
        return false;
    }
    // Whether a message of the type contains the text.
    bool contains(QtMsgType type, const std::string& text) const
    {
        std::lock_guard lock(mutex());
        for (const LoggedMessage& m : messages())
            if (m.type == type && m.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    int count(QtMsgType type) const
    {
        std::lock_guard lock(mutex());
        int n = 0;
        for (const LoggedMessage& m : messages())
            n += m.type == type;
        return n;
    }
    // How many messages of the type contain the text.
    int count(QtMsgType type, const std::string& text) const
    {
        std::lock_guard lock(mutex());
        int n = 0;
        for (const LoggedMessage& m : messages())
            n += m.type == type && m.text.find(text) != std::string::npos;
        return n;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<LoggedMessage>& messages()
    {
        static std::vector<LoggedMessage> list;
        return list;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LoggedMessage message{type, context.category ? context.category : "", text.toStdString()};
        std::lock_guard lock(mutex());
        messages().push_back(std::move(message));
    }

    QtMessageHandler previous = nullptr;
};

} // namespace FrameworkTest
