#pragma once
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace Vexalo::Orvena::Framework {

// One entry of the script console.
struct LogItem
{
    QtMsgType type = QtDebugMsg;
    QString message;
    QString fileName;
    int line = 0;
    // Set for the scripts' own console output; clear for the runtime's error entries.
    bool console = false;

    friend bool operator==(const LogItem&, const LogItem&) = default;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::LogItem)
