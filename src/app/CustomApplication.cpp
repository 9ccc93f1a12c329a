#include "app/CustomApplication.h"

#include <clocale>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

#include <QByteArray>
#include <QEvent>
#include <QMetaEnum>

#include "keyevent/DefaultKeyEventHandler.h"

namespace Vexalo::Orvena::Viza {

namespace {

struct Delivery
{
    QByteArray typeName;
    int type;
    QByteArray objectName;
    QByteArray className;
};

Delivery describe(const QObject* receiver, const QEvent* event)
{
    Delivery d{"<null>", -1, "<null>", "<null>"};
    if (event) {
        d.type = static_cast<int>(event->type());
        const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(d.type);
        d.typeName = key ? QByteArray(key) : QByteArray();
    }
    if (receiver) {
        d.objectName = receiver->objectName().toLocal8Bit();
        d.className = receiver->metaObject()->className();
    }
    return d;
}

QByteArray typeName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? QByteArray(readable.get()) : QByteArray(type.name());
}

} // namespace

CustomApplication::CustomApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The toolkit sets every locale category from the environment when it starts; numbers are
    // read and written the same way everywhere.
    std::setlocale(LC_NUMERIC, "C");
    KeyEvent::DefaultKeyEventHandler::setDeliveriesReported(true);
}

CustomApplication::~CustomApplication()
{
    KeyEvent::DefaultKeyEventHandler::setDeliveriesReported(false);
}

bool CustomApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Whether a window used a key shows only once it has had the key: the hotkeys hear of
        // each delivery.
        const bool done = QApplication::notify(receiver, event);
        KeyEvent::DefaultKeyEventHandler::reportDelivery(receiver, event);
        return done;
    } catch (const std::exception& e) {
        const Delivery d = describe(receiver, event);
        qFatal("Error %s sending event type=%s(%d) to object %s (%s) [exception=%s]", e.what(), d.typeName.constData(),
               d.type, d.objectName.constData(), d.className.constData(), typeName(typeid(e)).constData());
    } catch (...) {
        const Delivery d = describe(receiver, event);
        qFatal("Error <unknown> sending event type=%s(%d) to object %s (%s)", d.typeName.constData(), d.type,
               d.objectName.constData(), d.className.constData());
    }
    return false;
}

} // namespace Vexalo::Orvena::Viza
