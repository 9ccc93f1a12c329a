#include "core/settings/CopyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Vexalo::Orvena::Viza {

bool copyFileReplacing(const QString& source, const QString& destination)
{
    const QFileInfo info(source);
    if (!info.isFile())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace Vexalo::Orvena::Viza
