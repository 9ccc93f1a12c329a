#include "online/ai/ChildJob.h"

#include <QtDebug>

namespace Vexalo::Orvena::Llama {

namespace {

class ChildAskedToDie : public JobSystem
{
public:
    quintptr createJob() override { return 1; }
    bool setKillOnJobClose(quintptr) override { return true; }
    quintptr openProcess(qint64 processId) override { return static_cast<quintptr>(processId); }
    bool assignProcess(quintptr, quintptr) override { return true; }
    void closeHandle(quintptr) override {}
    unsigned long lastError() override { return 0; }
};

struct Job
{
    std::shared_ptr<JobSystem> system = std::make_shared<ChildAskedToDie>();
    quintptr handle = 0;
};

Job& job()
{
    static Job one;
    return one;
}

} // namespace

void setJobSystem(std::shared_ptr<JobSystem> system)
{
    job().system = system ? std::move(system) : std::make_shared<ChildAskedToDie>();
    job().handle = 0;
}

void addToChildJob(qint64 processId)
{
    Job& one = job();
    JobSystem& system = *one.system;
    if (!one.handle) {
        const quintptr created = system.createJob();
        if (!created) {
            qWarning() << "CreateJobObject failed:" << system.lastError();
            return;
        }
        if (!system.setKillOnJobClose(created)) {
            qWarning() << "SetInformationJobObject failed:" << system.lastError();
            system.closeHandle(created);
            return;
        }
        one.handle = created;
    }
    const quintptr process = system.openProcess(processId);
    if (!process) {
        qWarning() << "OpenProcess failed for llama-server:" << system.lastError();
        return;
    }
    if (!system.assignProcess(one.handle, process))
        qWarning() << "AssignProcessToJobObject failed:" << system.lastError();
    system.closeHandle(process);
}

} // namespace Vexalo::Orvena::Llama
