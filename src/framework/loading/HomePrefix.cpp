#include "framework/loading/HomePrefix.h"

namespace Vexalo::Orvena::Framework {

QString homePrefix(const QString& folder)
{
    if (folder == u".")
        return {};
    if (folder.endsWith(u':') || folder.endsWith(u'/') || folder.endsWith(u'.'))
        return folder;
    return folder + u'/';
}

} // namespace Vexalo::Orvena::Framework
