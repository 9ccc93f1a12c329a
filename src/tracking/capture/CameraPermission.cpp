#include "tracking/capture/CameraPermission.h"

#include <QMetaObject>

namespace Vexalo::Orvena::Viza {
namespace {

struct Script {
    CameraPermission::Status status = CameraPermission::Granted;
    std::optional<CameraPermission::Status> answer = CameraPermission::Granted;
};

Script& script()
{
    static Script state;
    return state;
}

} // namespace

CameraPermission::Status CameraPermission::check() { return script().status; }

void CameraPermission::request(QObject* context, std::function<void(Status)> answer)
{
    const std::optional<Status> given = script().answer;
    if (!given || !context)
        return;
    QMetaObject::invokeMethod(
        context, [answer = std::move(answer), status = *given] { answer(status); }, Qt::QueuedConnection);
}

void CameraPermission::setStatus(Status status) { script().status = status; }
void CameraPermission::setAnswer(std::optional<Status> answer) { script().answer = answer; }

} // namespace Vexalo::Orvena::Viza
