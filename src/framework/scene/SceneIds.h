#pragma once
#include <QString>
#include <QtGlobal>

#include "framework/scene/SceneObject.h"

namespace Vexalo::Orvena::Framework {

// Scenes take ids 0..9999, models 10000..19999, images 20000..29999, each from a counter of
// its own that only grows during a run; -1 names none. The ranges do not overlap, so a number
// alone tells what it names. The numbers here are signed, so that -1 reads as none.

inline constexpr qint64 firstModelId = 10000;
inline constexpr qint64 firstImageId = 20000;
inline constexpr qint64 idRangeEnd = 30000;

constexpr bool isSceneId(qint64 n)
{
    return n >= 0 && n < firstModelId;
}
constexpr bool isModelId(qint64 n)
{
    return n >= firstModelId && n < firstImageId;
}
constexpr bool isImageId(qint64 n)
{
    return n >= firstImageId && n < idRangeEnd;
}
// A model-kind id with a model number, or an image-kind id with an image number.
bool isValidObjectId(const SceneObjectId& id);

// The id that stands for no object: model kind, every bit of the number set.
const SceneObjectId& invalidObjectId();
SceneObjectId modelObjectId(qint64 id);
SceneObjectId imageObjectId(qint64 id);

// The text forms scripts and log lines show: "Scene_3", "Model_0" (model 10000), "Image_5"
// (image 20005); a number outside the kind's range gives "Model_Invalid" and the like.
QString sceneIdText(qint64 id);
QString modelIdText(qint64 id);
QString imageIdText(qint64 id);
QString sceneObjectIdText(const SceneObjectId& id);

// Ids from text, either a plain decimal number (as the user interface passes them) or the text
// form; -1 (or the invalid id) for any text that names no id of the kind. The text form's
// number is not bounded here: "Model_12000" reads as 22000, which the range rules refuse.
qint64 parseModelId(const QString& text);
qint64 parseImageId(const QString& text);
SceneObjectId parseSceneObjectId(const QString& text);

} // namespace Vexalo::Orvena::Framework
