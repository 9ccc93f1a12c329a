// Editing registered models and items: texts per user-interface language, icons and item
// values, saved into the content's .viza.json.
#include <stdexcept>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/settings/Settings.h"
#include "core/settings/SettingsPrivate.h"
#include "framework/files/ModelFileFunctions.h"
#include "framework/files/PathContainment.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaJsonFile.h"

namespace Vexalo::Orvena::Viza {

namespace {

template <class Entry>
Entry* editableRow(QList<Entry>& list, int index)
{
    if (index < 0 || index >= list.size()) {
        qWarning() << "Content row out of range:" << index << "of" << list.size();
        return nullptr;
    }
    return &list[index];
}

void setLocalized(LocalizedTexts& texts, const QString& language, const QString& text)
{
    if (!texts)
        texts.emplace();
    texts->insert(language, text);
}

// The document the file holds, or the default one when there is none yet or it cannot be
// opened; a file that opens but does not read throws the reader's exception.
Framework::VizaSettingsDocument documentToSave(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly))
        return {};
    return Framework::convertVizaJson(file.readAll());
}

// Writes in one step: a save cut short leaves the earlier file whole. A .viza.json that is a
// link out of its folder is not written through.
bool writeDocument(const QString& path, const Framework::VizaSettingsDocument& document)
{
    const QFileInfo info(path);
    if (!Framework::containedWritePath(info.absolutePath(), info.fileName()))
        return false;
    return Framework::writeVizaJsonFile(path, Framework::writeVizaJson(document)).has_value();
}

} // namespace

void Settings::setItemName(int index, const QString& name)
{
    ItemEntry* e = editableRow(d->items, index);
    if (!e)
        return;
    setLocalized(e->names, d->language, name);
    emit itemNameChanged(name, itemUrl(index));
}

void Settings::setItemDescription(int index, const QString& text)
{
    if (ItemEntry* e = editableRow(d->items, index))
        setLocalized(e->descriptions, d->language, text);
}

void Settings::setItemIcon(int index, const QString& path)
{
    if (ItemEntry* e = editableRow(d->items, index))
        e->icon = e->folder.relativeFilePath(path);
}

void Settings::setItemFps(int index, int fps)
{
    ItemEntry* e = editableRow(d->items, index);
    if (!e)
        return;
    e->fps = fps;
    emit itemFpsChanged();
}

void Settings::setItemEffectorWeight(int index, float weight)
{
    ItemEntry* e = editableRow(d->items, index);
    if (!e)
        return;
    e->effectorWeight = weight;
    emit itemEffectorWeightChanged();
}

void Settings::setModelName(int index, const QString& name, ModelKind kind)
{
    ModelEntry* e = editableRow(modelListOf(*d, kind), index);
    if (!e)
        return;
    setLocalized(e->names, d->language, name);
    emit modelNameChanged(name, modelUrl(index, kind), kind);
}

void Settings::setModelDescription(int index, const QString& text, ModelKind kind)
{
    if (ModelEntry* e = editableRow(modelListOf(*d, kind), index))
        setLocalized(e->descriptions, d->language, text);
}

void Settings::setModelIcon(int index, const QString& path, ModelKind kind)
{
    if (ModelEntry* e = editableRow(modelListOf(*d, kind), index))
        e->icon = QFileInfo(e->path).dir().relativeFilePath(path);
}

void Settings::saveItem(const QUrl& url)
{
    if (!url.isLocalFile())
        throw std::invalid_argument("Invalid item URL!");
    for (qsizetype i = 0; i < d->items.size(); ++i) {
        const ItemEntry& e = d->items[i];
        if (itemUrl(int(i)) != url)
            continue;
        Framework::VizaSettingsDocument document = e.vizaJsonPath.isEmpty() ? Framework::VizaSettingsDocument()
                                                                             : documentToSave(e.vizaJsonPath);
        Framework::ItemProperty& item = document.item;
        item.name = e.name;
        item.description = e.description;
        item.names = e.names;
        item.descriptions = e.descriptions;
        item.icon = e.icon;
        item.fps = e.fps;
        item.moveWeight = e.effectorWeight;
        item.breathCycle = e.breathCycle;
        item.physicsWeight = e.physicsWeight;
        if (e.vizaJsonPath.isEmpty() || !writeDocument(e.vizaJsonPath, document))
            throw std::runtime_error("Failed to open item JSON!");
    }
}

void Settings::saveModel(const QUrl& url, ModelKind kind)
{
    if (!url.isLocalFile())
        throw std::invalid_argument("Invalid model URL!");
    QList<ModelEntry>& list = modelListOf(*d, kind);
    for (qsizetype i = 0; i < list.size(); ++i) {
        ModelEntry& e = list[i];
        if (modelUrl(int(i), kind) != url)
            continue;
        // A model registered in this run had no settings file then; loading it onto the stage
        // writes one beside the model, which the entry takes up here.
        if (e.vizaJsonPath.isEmpty()) {
            const QString folder = QFileInfo(e.path).absolutePath();
            if (const QString viza = Framework::findVizaJsonFile(folder); !viza.isEmpty())
                e.vizaJsonPath = QDir(folder).filePath(viza);
        }
        if (e.vizaJsonPath.isEmpty())
            throw std::runtime_error("No viza.json path!");
        Framework::VizaSettingsDocument document = documentToSave(e.vizaJsonPath);
        Framework::ModelProperty& model = document.model;
        model.name = e.name;
        model.description = e.description;
        model.names = e.names;
        model.descriptions = e.descriptions;
        model.icon = e.icon;
        if (!writeDocument(e.vizaJsonPath, document))
            throw std::runtime_error("Failed to open model JSON!");
    }
}

} // namespace Vexalo::Orvena::Viza
