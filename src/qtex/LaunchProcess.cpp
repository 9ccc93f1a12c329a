#include "qtex/LaunchProcess.h"

#include <QProcess>

namespace Vexalo::Orvena::Viza {

bool launchProcess(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

} // namespace Vexalo::Orvena::Viza
