// A second program for the drawable editor's restart tests; each run is one start of the
// program's core with its settings:
//   qml_drawable_peer hide <model3.json> <drawable id>   open the model, hide the drawable in
//                                                        the editor, accept, print "accepted",
//                                                        close the scene (the quit), end
//   qml_drawable_peer report <drawable id>               restore the stored scene, open the
//                                                        editor on its model, print what the
//                                                        drawable and the editor's rows show
#include <clocale>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Drawable.h"
#include "qml/drawable/DrawableEditorContext.h"
#include "qml/drawable/DrawableList.h"
#include "qml/drawable/PartDrawableTreeModel.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

void closeScenes(VizaCore& core)
{
    for (Scene* scene : core.scenes())
        core.removeScene(scene);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int hide(const QString& modelPath, const QString& id)
{
    QNetworkAccessManager network;
    VizaCore core(&network);
    auto [model, scene] = core.loadModelFromUrl(QUrl::fromLocalFile(modelPath));
    QObject owner;
    Qml::DrawableEditorContext editor(&owner);
    editor.update(model, nullptr);
    Framework::Drawable* drawable = model->drawable(id);
    if (!drawable)
        return 3;
    Qml::DrawableList* list = editor.drawableList();
    if (!list->setData(list->index(drawable->index()), false, Qml::DrawableList::VisibleRole))
        return 4;
    // Accepting keeps the change; the editor closes.
    std::printf("accepted\n");
    std::fflush(stdout);
    closeScenes(core);
    return 0;
}

// The tree row of the drawable, found through the rows' ids.
QModelIndex treeRow(const Qml::PartDrawableTreeModel& tree, const QModelIndex& parent, const QString& id)
{
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex at = tree.index(row, 0, parent);
        if (at.data(Qml::PartDrawableTreeModel::MorvexIdRole).toString() == id)
            return at;
        if (const QModelIndex below = treeRow(tree, at, id); below.isValid())
            return below;
    }
    return {};
}

int report(const QString& id)
{
    QNetworkAccessManager network;
    VizaCore core(&network);
    core.createInitialScene();
    QJsonObject out{{"models", 0}};
    for (Scene* scene : core.scenes()) {
        for (Model* model : scene->models()) {
            out["models"] = out["models"].toInt() + 1;
            Framework::Drawable* drawable = model->drawable(id);
            if (!drawable)
                continue;
            QObject owner;
            Qml::DrawableEditorContext editor(&owner);
            editor.update(model, nullptr);
            const QModelIndex row = editor.drawableList()->index(drawable->index());
            out["visible"] = drawable->visible();
            out["listVisible"] = row.data(Qml::DrawableList::VisibleRole).toBool();
            out["treeState"] = treeRow(*editor.partTree(), {}, id).data(Qml::PartDrawableTreeModel::VisibleRole).toInt();
        }
    }
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
    closeScenes(core);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The tests' own name, so both find the same settings file in the shared home.
    QCoreApplication::setApplicationName(QStringLiteral("qml_drawable_tests"));
    std::setlocale(LC_NUMERIC, "C");
    Framework::startFramework();
    int status = 2;
    if (argc >= 4 && std::strcmp(argv[1], "hide") == 0)
        status = hide(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    else if (argc >= 3 && std::strcmp(argv[1], "report") == 0)
        status = report(QString::fromLocal8Bit(argv[2]));
    Framework::disposeFramework();
    return status;
}
