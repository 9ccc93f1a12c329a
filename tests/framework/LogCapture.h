#pragma once
// Collects the Qt messages logged while it lives (and still passes none on), so tests can
// check what the program logs.
#include <QString>
#include <QtGlobal>
#include <string>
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
        messages().clear();
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LoggedMessage>& all() const { return messages(); }
    void clear() { messages().clear(); }
    // Whether a message of the type carries exactly the text.
    bool has(QtMsgType type, const std::string& text) const
    {
        for (const LoggedMessage& m : messages())
            if (m.type == type && m.text == text)
                return true;
        return false;
    }
    // Whether a message of the type contains the text.
    bool contains(QtMsgType type, const std::string& text) const
    {
        for (const LoggedMessage& m : messages())
            if (m.type == type && m.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    int count(QtMsgType type) const
    {
        int n = 0;
        for (const LoggedMessage& m : messages())
            n += m.type == type;
        return n;
    }
    // How many messages of the type contain the text.
    int count(QtMsgType type, const std::string& text) const
    {
        int n = 0;
        for (const LoggedMessage& m : messages())
            n += m.type == type && m.text.find(text) != std::string::npos;
        return n;
    }

private:
    static std::vector<LoggedMessage>& messages()
    {
        static std::vector<LoggedMessage> list;
        return list;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        messages().push_back({type, context.category ? context.category : "", text.toStdString()});
    }

    QtMessageHandler previous = nullptr;
};

} // namespace FrameworkTest
