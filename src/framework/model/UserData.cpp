#include "framework/model/UserData.h"

#include "framework/model/Drawable.h"
#include "framework/model/ModelData.h"

namespace Vexalo::Orvena::Framework {

QString drawableUserData(const Drawable& drawable)
{
    const ModelData* model = drawable.dataView().model;
    if (!model)
        return {};
    const std::string id = drawable.id().toStdString();
    for (const auto& [target, text] : model->userData) {
        if (target == id)
            return QString::fromStdString(text);
    }
    return {};
}

} // namespace Vexalo::Orvena::Framework
