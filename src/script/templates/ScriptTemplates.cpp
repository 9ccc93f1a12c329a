#include "script/templates/ScriptTemplates.h"

#include <QFile>

// The templates are compiled into this library; the first read registers them, so a program
// that links the library keeps them although nothing else refers to them.
static void registerScriptTemplates()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(script_templates);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace Vexalo::Orvena::Framework {

QStringList scriptTemplateNames()
{
    return {QStringLiteral("hello.js"), QStringLiteral("event.js"), QStringLiteral("paint_parameter.js"),
            QStringLiteral("edit_morvex_parameter.js"), QStringLiteral("edit_tracking_parameter.js")};
}

QByteArray readScriptTemplate(const QString& fileName)
{
    registerScriptTemplates();
    QFile file(QStringLiteral(":zpk/template/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace Vexalo::Orvena::Framework
