#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

// The Qt messages logged while it lives, from any thread, so tests can check what the
// capture code says on its streaming threads too.
class CaptureLog
{
public:
    CaptureLog()
    {
        std::lock_guard lock(mutex());
        lines().clear();
        m_previous = qInstallMessageHandler(&CaptureLog::handle);
    }
    ~CaptureLog() { qInstallMessageHandler(m_previous); }
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;

    int count(QtMsgType type, const std::string& text) const
    {
        std::lock_guard lock(mutex());
        int n = 0;
        for (const auto& [lineType, line] : lines())
            n += lineType == type && line.find(text) != std::string::npos;
        return n;
    }
    bool has(QtMsgType type, const std::string& text) const { return count(type, text) > 0; }
    // Every line so far, in order.
    std::vector<std::string> texts() const
    {
        std::lock_guard lock(mutex());
        std::vector<std::string> out;
        for (const auto& entry : lines())
            out.push_back(entry.second);
        return out;
    }
    bool hasExactly(QtMsgType type, const std::string& text) const
    {
        std::lock_guard lock(mutex());
        for (const auto& [lineType, line] : lines()) {
            if (lineType == type && line == text)
                return true;
        }
        return false;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::pair<QtMsgType, std::string>>& lines()
    {
        static std::vector<std::pair<QtMsgType, std::string>> l;
        return l;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard lock(mutex());
        lines().emplace_back(type, text.toStdString());
    }

    QtMessageHandler m_previous;
};
