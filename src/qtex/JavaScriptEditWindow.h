#pragma once

#include "qtex/TextEditWindow.h"

namespace Vexalo::Orvena::QtEx {

// The editor window set up for JavaScript: completion and highlighting of its keywords.
class JavaScriptEditWindow : public TextEditWindow
{
    Q_OBJECT
public:
    explicit JavaScriptEditWindow(const QString& path = QString());
};

} // namespace Vexalo::Orvena::QtEx
