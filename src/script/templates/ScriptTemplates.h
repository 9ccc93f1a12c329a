#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Framework {

// The example scripts that travel with the program, in the order the script window offers them.
QStringList scriptTemplateNames();

// The bytes of the template of that file name (a UTF-8 text with a byte-order mark, as written
// into the user's template folder); empty when the program holds no such template.
QByteArray readScriptTemplate(const QString& fileName);

} // namespace Vexalo::Orvena::Framework
