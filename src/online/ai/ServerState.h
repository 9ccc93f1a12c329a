#pragma once
#include <QObject>

namespace Vexalo::Orvena::Llama {
Q_NAMESPACE

// The life of one local LLM server process.
enum class ServerState
{
    Idle = 0,     // no child process
    Starting = 1, // launched, not yet listening
    Running = 2,  // said that it listens
    Stopping = 3, // asked to stop, not yet exited
    Error = 4,    // failed to launch, wrote an error line, or crashed
};
Q_ENUM_NS(ServerState)

} // namespace Vexalo::Orvena::Llama
