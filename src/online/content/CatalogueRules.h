#pragma once
#include <optional>

#include <QList>

#include "core/settings/OfficialContentInfo.h"

// The pure rules by which the download manager keeps its catalogue: which version document
// becomes the current catalogue, which lists are fetched again, how a fresh list carries the
// newer-version marks, and how an installation clears them.
namespace Vexalo::Orvena::Viza {

// Without a cache the version document itself; with one, the cache under the document's versions.
OfficialContentInfo adoptVersionInfo(const OfficialContentInfo& versionInfo,
                                     const std::optional<OfficialContentInfo>& cached);

// The lists whose version in the document is newer than the cache's, in list order; every
// list without a cache.
QList<CatalogueList> staleLists(const OfficialContentInfo& versionInfo,
                                const std::optional<OfficialContentInfo>& cached);

// Replaces the list of `current` by the same list of `read`, marking each entry whose file a
// cached entry has that was marked or is older. Nothing happens without a current catalogue.
// Scripts are replaced without marks.
void replaceList(CatalogueList list, const OfficialContentInfo& read, std::optional<OfficialContentInfo>& current,
                 const std::optional<OfficialContentInfo>& cached);

// Clears the mark of every entry of the kind whose file is `file`; kinds outside 0 to 5 and a
// missing catalogue change nothing.
void clearNewVersion(std::optional<OfficialContentInfo>& current, int kind, const QString& file);

} // namespace Vexalo::Orvena::Viza
