#pragma once
#include <exception>
#include <type_traits>
#include <utility>

#include <QDebug>

namespace Vexalo::Orvena::Viza::Qml {

// Every call QML makes into the parameter editors is a boundary: a failure is logged with the
// operation's name and the call answers the fallback instead of unwinding into the engine.
template <typename Fallback, typename Body>
auto atBoundary(const char* operation, Fallback&& fallback, Body&& body) -> std::invoke_result_t<Body>
{
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& e) {
        qCritical().noquote() << QStringLiteral("[%1]").arg(QLatin1String(operation)) << e.what();
    } catch (...) {
        qCritical().noquote() << QStringLiteral("[%1]").arg(QLatin1String(operation)) << "unknown exception";
    }
    return std::forward<Fallback>(fallback);
}

template <typename Body>
void atBoundary(const char* operation, Body&& body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& e) {
        qCritical().noquote() << QStringLiteral("[%1]").arg(QLatin1String(operation)) << e.what();
    } catch (...) {
        qCritical().noquote() << QStringLiteral("[%1]").arg(QLatin1String(operation)) << "unknown exception";
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
