#include "qml/update/ChangeHistory.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace Vexalo::Orvena::Viza::Qml {

namespace {

bool isJapanese(const QString& language)
{
    return language == QLatin1String("ja");
}

// Elements kept as they are, without attributes.
const QSet<QString>& keptElements()
{
    static const QSet<QString> kept{"h1", "h2", "h3", "h4", "h5", "h6", "p", "ul", "ol", "li",
                                    "br", "b", "strong", "i", "em", "a"};
    return kept;
}

// Elements whose content goes with them: code, styles, embedded documents and pictures.
const QSet<QString>& droppedWithContent()
{
    static const QSet<QString> dropped{"script", "style", "iframe", "object", "embed", "svg", "math",
                                       "noscript", "template", "head", "title", "textarea", "select"};
    return dropped;
}

struct Tag
{
    QString name;
    bool closing = false;
    bool selfClosing = false;
    QString href;
};

// Reads the tag that starts at text[at] == '<'; returns the index after its '>', or -1 when the
// tag does not end.
qsizetype readTag(const QString& text, qsizetype at, Tag& tag)
{
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && (text[i].isLetterOrNumber() || text[i] == u'-' || text[i] == u':'))
        ++i;
    tag.name = text.mid(nameStart, i - nameStart).toLower();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'>') {
            tag.selfClosing = i > at + 1 && text[i - 1] == u'/';
            return i + 1;
        }
        if (c.isSpace() || c == u'/') {
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        while (i < n && !text[i].isSpace() && text[i] != u'=' && text[i] != u'>' && text[i] != u'/')
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toLower();
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'=') {
            ++i;
            while (i < n && text[i].isSpace())
                ++i;
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                const QChar quote = text[i];
                const qsizetype end = text.indexOf(quote, i + 1);
                if (end < 0)
                    return -1;
                value = text.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < n && !text[i].isSpace() && text[i] != u'>')
                    ++i;
                value = text.mid(valueStart, i - valueStart);
            }
        }
        if (key == QLatin1String("href"))
            tag.href = value;
    }
    return -1;
}

// A link's address when it is an https one, written so that it stays inside its attribute.
QString httpsHref(const QString& raw)
{
    QString decoded = raw;
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QUrl url(decoded.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

} // namespace

QString changeHistoryUrl(const QString& base, const QString& language)
{
    return base + (isJapanese(language) ? QStringLiteral("manual/history/") : QStringLiteral("en/manual/history/"));
}

QString extractChangeHistory(const QString& page, const QString& language)
{
    static const QRegularExpression japanese(QStringLiteral("Windows</h2>(.*?)<p(?:\\s[^>]*)?>過去の更新情報は"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression other(QStringLiteral("Windows</h2>(.*?)<p(?:\\s[^>]*)?>Click"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = (isJapanese(language) ? japanese : other).match(page);
    if (!match.hasMatch()) {
        qWarning() << "failed to extract update history: the page structure may have changed";
        return {};
    }
    qDebug() << "match update history";
    return match.captured(1);
}

QString sanitizeChangeHistory(const QString& html)
{
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    // The element whose content is being dropped, and how deep it nests in itself.
    QString dropping;
    int dropDepth = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c != u'<') {
            const qsizetype next = html.indexOf(u'<', i);
            const qsizetype end = next < 0 ? n : next;
            if (dropping.isEmpty())
                out += QStringView(html).sliced(i, end - i);
            i = end;
            continue;
        }
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const QChar after = i + 1 < n ? html[i + 1] : QChar();
        if (!(after.isLetter() || after == u'/' || after == u'!' || after == u'?')) {
            // A lone "<" in the text stays text.
            if (dropping.isEmpty())
                out += QStringLiteral("&lt;");
            ++i;
            continue;
        }
        Tag tag;
        const qsizetype end = readTag(html, i, tag);
        if (end < 0)
            break; // a tag that never ends: nothing after it is shown
        i = end;
        if (!dropping.isEmpty()) {
            if (tag.name == dropping && !tag.selfClosing)
                dropDepth += tag.closing ? -1 : 1;
            if (dropDepth == 0)
                dropping.clear();
            continue;
        }
        if (droppedWithContent().contains(tag.name)) {
            if (!tag.closing && !tag.selfClosing) {
                dropping = tag.name;
                dropDepth = 1;
            }
            continue;
        }
        if (!keptElements().contains(tag.name))
            continue;
        if (tag.closing) {
            out += QStringLiteral("</") + tag.name + u'>';
        } else if (tag.name == QLatin1String("a")) {
            const QString href = httpsHref(tag.href);
            out += href.isEmpty() ? QStringLiteral("<a>") : QStringLiteral("<a href=\"") + href + QStringLiteral("\">");
        } else {
            out += u'<' + tag.name + (tag.name == QLatin1String("br") ? QStringLiteral(" />") : QStringLiteral(">"));
        }
    }
    return out;
}

} // namespace Vexalo::Orvena::Viza::Qml
