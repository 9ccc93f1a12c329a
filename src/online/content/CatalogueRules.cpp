#include "online/content/CatalogueRules.h"

namespace Vexalo::Orvena::Viza {

namespace {

bool isNewer(const QVersionNumber& a, const QVersionNumber& b)
{
    return QVersionNumber::compare(a, b) > 0;
}

template <class Info>
void markNewer(QList<Info>& fresh, const QList<Info>& cached)
{
    for (Info& entry : fresh) {
        for (const Info& old : cached) {
            if (old.file == entry.file && (old.newVersion || isNewer(entry.version, old.version)))
                entry.newVersion = true;
        }
    }
}

template <class Info>
void replaceMarked(QList<Info> OfficialContentInfo::*member, const OfficialContentInfo& read,
                   std::optional<OfficialContentInfo>& current, const std::optional<OfficialContentInfo>& cached)
{
    QList<Info> fresh = read.*member;
    if (cached)
        markNewer(fresh, (*cached).*member);
    if (current)
        (*current).*member = std::move(fresh);
}

template <class Info>
void clearIn(QList<Info>& list, const QString& file)
{
    for (Info& entry : list) {
        if (entry.file == file)
            entry.newVersion = false;
    }
}

} // namespace

OfficialContentInfo adoptVersionInfo(const OfficialContentInfo& versionInfo,
                                     const std::optional<OfficialContentInfo>& cached)
{
    if (!cached)
        return versionInfo;
    OfficialContentInfo current = *cached;
    current.versions = versionInfo.versions;
    current.version = versionInfo.version;
    return current;
}

QList<CatalogueList> staleLists(const OfficialContentInfo& versionInfo,
                                const std::optional<OfficialContentInfo>& cached)
{
    QList<CatalogueList> stale;
    for (int i = 0; i < catalogueListCount; ++i) {
        const auto list = CatalogueList(i);
        if (!cached || isNewer(versionInfo.versionOf(list), cached->versionOf(list)))
            stale.append(list);
    }
    return stale;
}

void replaceList(CatalogueList list, const OfficialContentInfo& read, std::optional<OfficialContentInfo>& current,
                 const std::optional<OfficialContentInfo>& cached)
{
    switch (list) {
    case CatalogueList::Model:
        replaceMarked(&OfficialContentInfo::models, read, current, cached);
        break;
    case CatalogueList::AiModel:
        replaceMarked(&OfficialContentInfo::aiModels, read, current, cached);
        break;
    case CatalogueList::Item:
        replaceMarked(&OfficialContentInfo::items, read, current, cached);
        break;
    case CatalogueList::Background:
        replaceMarked(&OfficialContentInfo::backgrounds, read, current, cached);
        break;
    case CatalogueList::Effect:
        replaceMarked(&OfficialContentInfo::effects, read, current, cached);
        break;
    case CatalogueList::Plugin:
        replaceMarked(&OfficialContentInfo::plugins, read, current, cached);
        break;
    case CatalogueList::Script:
        if (current)
            current->scripts = read.scripts;
        break;
    }
}

void clearNewVersion(std::optional<OfficialContentInfo>& current, int kind, const QString& file)
{
    if (!current)
        return;
    switch (ContentKind(kind)) {
    case ContentKind::Models:
        clearIn(current->models, file);
        break;
    case ContentKind::AiModels:
        clearIn(current->aiModels, file);
        break;
    case ContentKind::Items:
        clearIn(current->items, file);
        break;
    case ContentKind::Backgrounds:
        clearIn(current->backgrounds, file);
        break;
    case ContentKind::Effects:
        clearIn(current->effects, file);
        break;
    case ContentKind::Plugins:
        clearIn(current->plugins, file);
        break;
    default:
        break;
    }
}

} // namespace Vexalo::Orvena::Viza
