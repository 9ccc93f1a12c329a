#pragma once
// Shared by the core tests: captures the core's log and console texts while a test runs.

#include <string>
#include <vector>

#include "moc3writer/Moc3Writer.h"
#include "sdk/core/CoreInternal.h"
#include "sdk/core/MorvexCore.h"

namespace coretest {

inline std::vector<std::string> g_logLines;
inline std::vector<std::string> g_consoleLines;

// Installs a log handler (threshold 0) and a console sink that record every text, and puts
// the previous ones back when it goes.
class CapturedLog {
public:
    CapturedLog()
        : m_previousHandler(mvxGetLogHandler()), m_previousThreshold(mvxGetLogThreshold(nullptr)),
          m_previousSink(Vexalo::Morvex::Core::setConsoleSink(
              [](const char* text) { g_consoleLines.emplace_back(text); }))
    {
        clear();
        mvxSetLogHandler([](const char* text) { g_logLines.emplace_back(text); });
        mvxSetLogThreshold(0);
    }
    ~CapturedLog()
    {
        mvxSetLogHandler(m_previousHandler);
        mvxSetLogThreshold(m_previousThreshold);
        Vexalo::Morvex::Core::setConsoleSink(m_previousSink);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::vector<std::string>& lines() const { return g_logLines; }
    const std::vector<std::string>& consoleLines() const { return g_consoleLines; }
    std::string text() const
    {
        std::string all;
        for (const std::string& line : g_logLines)
            all += line;
        return all;
    }
    void clear()
    {
        g_logLines.clear();
        g_consoleLines.clear();
    }

private:
    mvxLogFunction m_previousHandler;
    int32_t m_previousThreshold;
    Vexalo::Morvex::Core::ConsoleSink m_previousSink;
};

inline std::string argumentError(const std::string& function, const std::string& reason)
{
    return "[MVX] [E]" + function + ": " + reason + "\n";
}

} // namespace coretest
