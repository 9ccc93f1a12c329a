#include "qtex/JavaScriptEditWindow.h"

#include "qtex/TextEdit.h"

namespace Vexalo::Orvena::QtEx {

JavaScriptEditWindow::JavaScriptEditWindow(const QString& path) : TextEditWindow(path)
{
    editor()->setCompletionWords({QStringLiteral("console"), QStringLiteral("if"), QStringLiteral("function"),
                                  QStringLiteral("else"), QStringLiteral("let"), QStringLiteral("const")});
}

} // namespace Vexalo::Orvena::QtEx
