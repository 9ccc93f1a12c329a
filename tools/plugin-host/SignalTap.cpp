#include "SignalTap.h"

SignalTap::SignalTap(QObject* source, const QByteArray& suffix, Handler handler, QObject* parent)
    : QObject(parent),
      handler(std::move(handler))
{
    const QMetaObject* meta = source->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || !method.name().endsWith(suffix))
            continue;
        // Each heard signal calls a method index past this object's own, which qt_metacall
        // maps back to it.
        QMetaObject::connect(source, i, this, metaObject()->methodCount() + int(heard.size()), Qt::DirectConnection);
        heard.append(method);
    }
}

int SignalTap::qt_metacall(QMetaObject::Call call, int id, void** arguments)
{
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id < heard.size()) {
        const QMetaMethod& method = heard[id];
        QVariantList values;
        for (int k = 0; k < method.parameterCount(); ++k)
            values << QVariant(method.parameterMetaType(k), arguments[k + 1]);
        handler(method, values);
    }
    return -1;
}
