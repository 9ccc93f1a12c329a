#pragma once
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>

#include "core/model/Model.h"
#include "qml/motion/EditorItem.h"
#include "qml/motion/ExpressionEditor.h"

namespace Vexalo::Orvena::Viza::Qml {

struct ExpressionEditor::Impl
{
    QPointer<Model> model;
    QString searchKeyword;
    // Children of the editor; they die with it.
    QList<EditorItem*> editableItems;
    QList<EditorItem*> physicsItems;
    QString expPath;
    QString loadedFileName;
    QString fileName;
    int fadeInMillisec = 500;
    int fadeOutMillisec = 500;
    std::optional<int> fadeInUserMillisec;
    std::optional<int> fadeOutUserMillisec;
};

} // namespace Vexalo::Orvena::Viza::Qml
