#include "tracking/mobile/DatagramBudget.h"

#include <utility>

#include <QDebug>

namespace Vexalo::Orvena::Viza {

DatagramWarnings::DatagramWarnings(QString label, int intervalMs)
    : m_label(std::move(label))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_suppressed == 0)
            return;
        qWarning().noquote() << m_label << m_suppressed << "more datagrams could not be read in the last"
                             << m_timer.interval() << "ms";
        m_suppressed = 0;
        m_timer.start();
    });
}

void DatagramWarnings::warn(const QString& line)
{
    if (m_timer.isActive()) {
        ++m_suppressed;
        return;
    }
    qWarning().noquote() << line;
    m_timer.start();
}

} // namespace Vexalo::Orvena::Viza
