#pragma once
#include <memory>

#include <QtGlobal>

namespace Vexalo::Orvena::Llama {

// The system calls that put a server child into one job of the program, so that the system ends
// the child with the program. Here the child itself asks to be killed when the program goes
// (set as it is launched), so the calls in use do nothing and succeed; the decisions around them
// are the same everywhere.
class JobSystem
{
public:
    virtual ~JobSystem() = default;
    // A job that kills its processes when its last handle closes; 0 when none could be made.
    virtual quintptr createJob() = 0;
    virtual bool setKillOnJobClose(quintptr job) = 0;
    // A handle on the process that allows assigning and ending it; 0 on failure.
    virtual quintptr openProcess(qint64 processId) = 0;
    virtual bool assignProcess(quintptr job, quintptr process) = 0;
    virtual void closeHandle(quintptr handle) = 0;
    virtual unsigned long lastError() = 0;
};

// Replaces the system calls (null: back to the ones of this system) and forgets the job made so
// far.
void setJobSystem(std::shared_ptr<JobSystem> system);

// Puts the process into the program's one job, made at the first call that can make it and kept
// open for the program's life. Failures are logged; the process runs on either way.
void addToChildJob(qint64 processId);

} // namespace Vexalo::Orvena::Llama
