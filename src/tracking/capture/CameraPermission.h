#pragma once

#include <functional>
#include <optional>

#include <QObject>

namespace Vexalo::Orvena::Viza {

// The camera permission. Qt 6.4 has no permission API (QCameraPermission with
// QCoreApplication::checkPermission and requestPermission come later), and Linux asks no
// permission for a camera, so the status is Granted. Tests script other answers.
class CameraPermission
{
    Q_GADGET
public:
    enum Status { Undetermined, Granted, Denied };
    Q_ENUM(Status)

    static Status check();
    // Asks the user; `answer` runs later on `context`'s thread, and not at all once `context`
    // is gone.
    static void request(QObject* context, std::function<void(Status)> answer);

    // What `check` says and how a request is answered (none: it never is).
    static void setStatus(Status status);
    static void setAnswer(std::optional<Status> answer);
};

} // namespace Vexalo::Orvena::Viza
