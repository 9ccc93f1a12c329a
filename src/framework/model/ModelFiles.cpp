#include "framework/model/ModelFiles.h"

namespace Vexalo::Orvena::Framework {

QByteArray ModelFiles::fileData(const QString& name) const
{
    if (const auto found = entries.constFind(name); found != entries.constEnd())
        return *found;
    // Archives made on other systems often store decomposed names.
    for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D, QString::NormalizationForm_KC,
                            QString::NormalizationForm_KD}) {
        if (const auto found = entries.constFind(name.normalized(form)); found != entries.constEnd())
            return *found;
    }
    return {};
}

} // namespace Vexalo::Orvena::Framework
