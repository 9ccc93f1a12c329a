#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza::Qml {

// The release-notes page of LANGUAGE under BASE (which ends with "/").
QString changeHistoryUrl(const QString& base, const QString& language);
// The notes of the latest version in a release-notes page: the HTML between its first
// "Windows</h2>" heading and the paragraph that links to the past updates; empty when the page
// does not have that shape.
QString extractChangeHistory(const QString& page, const QString& language);
// The page's HTML reduced to what the update window shows as rich text: headings, paragraphs,
// lists, line breaks, bold, italic and links to https addresses. Scripts, styles, images, frames
// and every other attribute go; other elements leave their text behind.
QString sanitizeChangeHistory(const QString& html);

} // namespace Vexalo::Orvena::Viza::Qml
