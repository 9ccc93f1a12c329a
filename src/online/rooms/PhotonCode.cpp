#include "online/rooms/PhotonCode.h"

#include <QMetaEnum>

namespace Vexalo::Orvena::Photon {

namespace {

template <class Enum>
QString text(Enum code)
{
    const char* name = QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(code));
    return QStringLiteral("%1:%2").arg(static_cast<int>(code)).arg(QString::fromLatin1(name ? name : ""));
}

// Registered once, so that the codes travel in queued signals and print by name everywhere.
const bool registered = [] {
    qRegisterMetaType<PhotonCode::PeerStates>();
    qRegisterMetaType<PhotonCode::StatusCode>();
    qRegisterMetaType<PhotonCode::OperationCode>();
    qRegisterMetaType<PhotonComplexCode::ErrorCode>();
    qRegisterMetaType<PhotonCode*>();
    qRegisterMetaType<PhotonComplexCode*>();
    return true;
}();

} // namespace

QString PhotonCode::codeText(PeerStates code)
{
    return text(code);
}

QString PhotonCode::codeText(StatusCode code)
{
    return text(code);
}

QString PhotonCode::codeText(OperationCode code)
{
    return text(code);
}

} // namespace Vexalo::Orvena::Photon
