#pragma once
#include <QObject>
#include <QString>

// Names and descriptions that come from outside (a room's participants, plug-ins, phones, the
// model editor, downloaded catalogues and the models they bring) are shown through here, so no
// such text can break out of the box it is shown in: none starts new lines over the next row,
// turns the rest of a line around, or costs the layout of a text of any length.
namespace Vexalo::Orvena::QtEx {

// How much of such a text is shown, in UTF-16 code units: far more than any box shows of a name
// or a description, far less than what a sender could make the layout measure.
inline constexpr qsizetype shownLineLimit = 256;
inline constexpr qsizetype shownParagraphLimit = 4096;

// The text made fit to show on one line: each run of line breaks and tabs becomes one space;
// every other control character (NUL included) and the bidirectional marks, embeddings,
// overrides and isolates (U+200E, U+200F, U+061C, U+202A-U+202E, U+2066-U+2069) are taken
// out; a character keeps at most four combining marks, so none are stacked over the rows above
// and below; no space is left where a line break began or ended the text. Longer than `limit`,
// it is cut at a character's start and ends with "…". Printable text comes back unchanged.
QString shownLine(const QString& text, qsizetype limit = shownLineLimit);

// As shownLine, for a box that wraps its text: a line break (CR LF, CR, LF, U+0085, U+2028,
// U+2029) stays, as one "\n" each.
QString shownParagraph(const QString& text, qsizetype limit = shownParagraphLimit);

// The two for QML, as the singleton XWShownText of the module XWContext.
class ShownText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString line(const QString& text) const { return shownLine(text); }
    Q_INVOKABLE QString paragraph(const QString& text) const { return shownParagraph(text); }
};

} // namespace Vexalo::Orvena::QtEx
