#include "script/ScriptTypes.h"

#include <QList>
#include <QMetaType>

#include "script/ImagePainter.h"
#include "script/ScriptContext.h"
#include "script/ScriptEffectLayer.h"
#include "script/ScriptImage.h"
#include "script/ScriptItem.h"
#include "script/ScriptModel.h"
#include "script/ScriptScene.h"

namespace Vexalo::Orvena::Framework {

void registerScriptTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<ScriptContext*>();
        qRegisterMetaType<ScriptContext::ScriptType>();
        qRegisterMetaType<ScriptEffectLayer*>();
        qRegisterMetaType<ScriptImage*>();
        qRegisterMetaType<ScriptItem*>();
        qRegisterMetaType<ScriptVizaParameterValues*>();
        qRegisterMetaType<ScriptModel*>();
        qRegisterMetaType<ScriptParameter*>();
        qRegisterMetaType<ScriptPart*>();
        qRegisterMetaType<ScriptDrawable*>();
        qRegisterMetaType<ScriptMotion*>();
        qRegisterMetaType<ScriptExpression*>();
        qRegisterMetaType<ScriptPhysics*>();
        qRegisterMetaType<ScriptScene*>();
        qRegisterMetaType<ImagePainter*>();
        qRegisterMetaType<QList<ScriptItem*>>();
        qRegisterMetaType<QList<ScriptModel*>>();
        qRegisterMetaType<QList<ScriptParameter*>>();
        qRegisterMetaType<QList<ScriptPart*>>();
        qRegisterMetaType<QList<ScriptDrawable*>>();
        qRegisterMetaType<QList<ScriptMotion*>>();
        qRegisterMetaType<QList<ScriptExpression*>>();
        qRegisterMetaType<QList<ScriptScene*>>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace Vexalo::Orvena::Framework
