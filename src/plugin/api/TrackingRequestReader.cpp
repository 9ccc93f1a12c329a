#include "plugin/api/TrackingRequestReader.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

// Strings are scanned sixteen bytes at a time (SSE2 is part of every x86-64); the aligned loads
// may read up to fifteen bytes past a string's end, which the padded copy below holds.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

namespace Vexalo::Orvena::PluginApi {

namespace {

constexpr std::string_view trackingMethod = "SetTrackingParameterValues";
constexpr std::string_view requestType = "Request";
// Text nested deeper is left to the document reader, which has a limit of its own; the
// recursive parser never goes deeper than this.
constexpr int maxDepth = 128;

std::atomic<std::uint64_t> layoutCounter{0};

bool integerText(std::string_view text)
{
    for (const char c : text) {
        if (c == '.' || c == 'e' || c == 'E')
            return false;
    }
    return true;
}

// Whether any of the bytes has its high bit set, eight at a time.
bool anyHighBit(const char* bytes, std::size_t size)
{
    std::uint64_t high = 0;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        high |= word;
    }
    for (; at < size; ++at)
        high |= static_cast<unsigned char>(bytes[at]);
    return (high & 0x8080808080808080ull) != 0;
}

// A plain decimal of at most 15 digits and 22 places is its digits as a whole number over a
// power of ten, both exact doubles, and one division rounds it correctly: what the general
// reading gives, at a fraction of its cost.
double plainDecimal(std::uint64_t digits, int places, bool negative)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double whole = double(digits);
    const double value = places > 0 ? whole / powers[places] : whole;
    return negative ? -value : value;
}

// A JSON number as the document reader gives it as a double: an integer that fits 64 bits
// through its integer, anything else correctly rounded. False where the two readings could
// differ: a number past the range of doubles (which that reader refuses), one that ends up
// subnormal or zero from nonzero digits, and a negative zero (which it reads as 0).
bool readDouble(std::string_view text, double& out)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // A plain decimal takes the short reading; every other number the general one.
    {
        const char* at = begin;
        const bool negative = at != end && *at == '-';
        at += negative;
        std::uint64_t digits = 0;
        int count = 0;
        int places = -1;
        for (; at != end; ++at) {
            const char c = *at;
            if (c >= '0' && c <= '9') {
                digits = digits * 10 + std::uint64_t(c - '0');
                ++count;
                places += places >= 0;
            } else if (c == '.' && places < 0) {
                places = 0;
            } else {
                break;
            }
        }
        if (at == end && count > 0 && count <= 15 && places <= 22 && !(negative && digits == 0)) {
            out = plainDecimal(digits, std::max(places, 0), negative);
            return true;
        }
    }
    if (integerText(text)) {
        long long whole = 0;
        const auto [at, error] = std::from_chars(begin, end, whole);
        if (error == std::errc() && at == end) {
            out = double(whole);
            return true;
        }
    }
    double value = 0.0;
    const auto [at, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || at != end || !std::isfinite(value))
        return false;
    if (value == 0.0) {
        if (text.front() == '-')
            return false;
        for (const char c : text) {
            if (c == 'e' || c == 'E')
                break;
            if (c >= '1' && c <= '9')
                return false;
        }
    } else if (std::abs(value) < DBL_MIN) {
        return false;
    }
    out = value;
    return true;
}

// A byte that stands for itself inside a JSON string: no quote, backslash, control character
// or byte past ASCII (whose checking is the parser's).
bool plainByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class Whole { Yes, No, Unsure };

// QJsonValue::toInteger's reading: an integer, or a double without a fraction that fits.
Whole readInteger(std::string_view text, qlonglong& out)
{
    if (integerText(text)) {
        long long whole = 0;
        const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
        if (error == std::errc() && at == text.data() + text.size()) {
            out = whole;
            return Whole::Yes;
        }
    }
    double value = 0.0;
    if (!readDouble(text, value) || std::abs(value) >= 0x1p62)
        return Whole::Unsure;
    if (std::trunc(value) != value)
        return Whole::No;
    out = qlonglong(value);
    return Whole::Yes;
}

} // namespace

std::uint64_t nextTrackingLayout()
{
    return ++layoutCounter;
}

void TrackingIds::take(const QHash<QString, float>& values)
{
    m_bytesValid = false;
    const bool same = [&] {
        if (values.size() != m_values.ids.size() || m_values.layout == 0)
            return false;
        qsizetype column = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it, ++column) {
            if (it.key() != m_values.ids[column])
                return false;
        }
        return true;
    }();
    if (!same) {
        m_values.ids = values.keys();
        m_values.layout = nextTrackingLayout();
    }
    m_values.values.resize(std::size_t(values.size()));
    std::size_t column = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.values[column++] = it.value();
}

struct TrackingRequestReader::Impl
{
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>> parser;
    // The text, parsed in place (its strings unescaped where they lie), and room past its end
    // for the parser's aligned loads.
    std::vector<char> text;
    // The request under way: each entry's value, and its ids once they stop matching those
    // kept; kept for their capacity.
    std::vector<float> entries;
    std::string bytes;
    std::vector<std::uint32_t> ends;
    TrackingIds* kept = nullptr;
    bool matching = false;

    std::string_view keptId(std::size_t entry) const
    {
        const std::uint32_t start = entry == 0 ? 0 : kept->m_ends[entry - 1];
        return std::string_view(kept->m_bytes).substr(start, kept->m_ends[entry] - start);
    }

    // The kept ids before `entry` become the start of the request's own.
    void diverge(std::size_t entry)
    {
        matching = false;
        const std::uint32_t upTo = entry == 0 ? 0 : kept->m_ends[entry - 1];
        bytes.assign(kept->m_bytes, 0, upTo);
        ends.assign(kept->m_ends.begin(), kept->m_ends.begin() + std::ptrdiff_t(entry));
    }

    // An entry whose id is the kept one at its place, while the ids still match.
    void commitKept(float value) { entries.push_back(value); }

    void commit(std::string_view id, float value)
    {
        const std::size_t entry = entries.size();
        entries.push_back(value);
        if (matching) {
            if (entry < kept->m_ends.size() && keptId(entry) == id)
                return;
            diverge(entry);
        }
        bytes.append(id);
        ends.push_back(std::uint32_t(bytes.size()));
    }

    // The values in place: by the kept places while the ids are those kept, else by new ones.
    void finish()
    {
        TrackingValues& out = kept->m_values;
        const std::size_t count = entries.size();
        if (matching && count == kept->m_ends.size()) {
            for (std::size_t entry = 0; entry < count; ++entry)
                out.values[kept->m_columns[entry]] = entries[entry];
            return;
        }
        if (matching)
            diverge(count);
        kept->m_bytes.swap(bytes);
        kept->m_ends.swap(ends);
        kept->m_columns.resize(count);
        QList<QString> ids;
        QHash<QString, std::uint32_t> columnOf;
        ids.reserve(qsizetype(count));
        columnOf.reserve(qsizetype(count));
        for (std::size_t entry = 0; entry < count; ++entry) {
            const std::string_view text = keptId(entry);
            const QString id = QString::fromUtf8(text.data(), qsizetype(text.size()));
            auto found = columnOf.constFind(id);
            if (found == columnOf.cend()) {
                found = columnOf.insert(id, std::uint32_t(ids.size()));
                ids.append(id);
            }
            kept->m_columns[entry] = *found;
        }
        out.values.assign(std::size_t(ids.size()), 0.0f);
        // A later entry of the same id wins, as in a table filled in order.
        for (std::size_t entry = 0; entry < count; ++entry)
            out.values[kept->m_columns[entry]] = entries[entry];
        out.ids = std::move(ids);
        out.layout = nextTrackingLayout();
        kept->m_bytesValid = true;
        kept->m_plainIds = std::all_of(kept->m_bytes.cbegin(), kept->m_bytes.cend(), plainByte);
    }
};

// The parser's events, read as the document reader's values would be: a key missing or of
// another type reads as its default; a container where a text or number is read is skipped.
struct TrackingRequestReader::Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler>
{
    // What the next value is.
    enum class Slot : std::uint8_t {
        Top,
        Ignored,
        Version,
        Timestamp,
        Id,
        Type,
        Method,
        Data,
        Time,
        Values,
        Element,
        EntryId,
        EntryValue
    };
    // The containers that are read, outermost first.
    enum class Level : std::uint8_t { Root, Data, Values, Entry };

    TrackingRequestReader::Impl& reader;
    Message& envelope;
    std::optional<qlonglong>& time;
    Level levels[4] = {};
    int depth = 0;
    // Open containers inside a value that is not read.
    int skipped = 0;
    Slot slot = Slot::Top;
    // The keys met in the open root, Data and entry: a repeated one is left to the document
    // reader, where the last wins.
    unsigned seen[4] = {};
    bool methodRead = false;
    bool idRead = false;
    bool hasEntryId = false;

    Handler(TrackingRequestReader::Impl& r, Message& e, std::optional<qlonglong>& t)
        : reader(r),
          envelope(e),
          time(t)
    {}

    Slot afterValue() const
    {
        return depth > 0 && levels[depth - 1] == Level::Values ? Slot::Element : Slot::Ignored;
    }

    bool enter(Level level)
    {
        levels[depth] = level;
        seen[depth] = 0;
        ++depth;
        slot = level == Level::Values ? Slot::Element : Slot::Ignored;
        return true;
    }

    bool open(bool object)
    {
        if (depth + skipped >= maxDepth)
            return false;
        if (skipped > 0) {
            ++skipped;
            return true;
        }
        switch (slot) {
        case Slot::Top:
            return object && enter(Level::Root);
        case Slot::Data:
            if (object)
                return enter(Level::Data);
            break;
        case Slot::Values:
            if (!object)
                return enter(Level::Values) && plainEntries();
            break;
        case Slot::Element:
            if (object) {
                entryId = {};
                hasEntryId = false;
                entryValue = 0.0f;
                return enter(Level::Entry);
            }
            reader.commit({}, 0.0f);
            break;
        default:
            break;
        }
        ++skipped;
        return true;
    }

    bool close()
    {
        if (skipped > 0) {
            if (--skipped == 0)
                slot = afterValue();
            return true;
        }
        const Level closing = levels[--depth];
        if (closing == Level::Entry)
            reader.commit(hasEntryId ? entryId : std::string_view(), entryValue);
        slot = afterValue();
        return true;
    }

    bool key(std::string_view name)
    {
        if (skipped > 0)
            return true;
        slot = Slot::Ignored;
        switch (levels[depth - 1]) {
        case Level::Root:
            if (name == "xWPlugin")
                slot = Slot::Version;
            else if (name == "Timestamp")
                slot = Slot::Timestamp;
            else if (name == "Id")
                slot = Slot::Id;
            else if (name == "Type")
                slot = Slot::Type;
            else if (name == "Method")
                slot = Slot::Method;
            else if (name == "Data")
                slot = Slot::Data;
            break;
        case Level::Data:
            if (name == "Time")
                slot = Slot::Time;
            else if (name == "TrackingParameterValues")
                slot = Slot::Values;
            break;
        case Level::Entry:
            if (name == "Id")
                slot = Slot::EntryId;
            else if (name == "Value")
                slot = Slot::EntryValue;
            break;
        case Level::Values:
            return false;
        }
        if (slot == Slot::Ignored)
            return true;
        const unsigned bit = 1u << unsigned(slot);
        if (seen[depth - 1] & bit)
            return false;
        seen[depth - 1] |= bit;
        return true;
    }

    enum class Kind { Text, Number, Other };

    bool scalar(Kind kind, std::string_view text)
    {
        if (skipped > 0)
            return true;
        switch (slot) {
        case Slot::Top:
            return false;
        case Slot::Version:
            if (kind == Kind::Text) {
                // Nearly every plug-in speaks this side's version: its text is shared, not made.
                static const std::string current = Message::currentVersion.toStdString();
                envelope.version = text == current ? Message::currentVersion
                                                   : QString::fromUtf8(text.data(), qsizetype(text.size()));
            }
            break;
        case Slot::Timestamp: {
            qlonglong ms = 0;
            if (kind == Kind::Number) {
                const Whole read = readInteger(text, ms);
                if (read == Whole::Unsure)
                    return false;
                if (read == Whole::No)
                    ms = 0;
            }
            envelope.timestamp = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
            break;
        }
        case Slot::Id:
            if (kind == Kind::Text) {
                // A device often numbers its requests with the same text: the one kept from the
                // last request stays, so reading it makes no new one.
                const QUtf8StringView id(text.data(), qsizetype(text.size()));
                if (!QAnyStringView::equal(envelope.id, id))
                    envelope.id = id.toString();
                idRead = true;
            }
            break;
        case Slot::Type:
            if (kind == Kind::Text)
                envelope.type = text == requestType ? Type::Request
                                                    : typeFromName(QString::fromUtf8(text.data(), qsizetype(text.size())));
            break;
        case Slot::Method:
            // Any other method is the document reader's.
            if (kind != Kind::Text || text != trackingMethod)
                return false;
            envelope.method = Method::SetTrackingParameterValues;
            methodRead = true;
            break;
        case Slot::Time: {
            // Present: a time that is not a whole number is now.
            time.reset();
            qlonglong ms = 0;
            if (kind == Kind::Number) {
                const Whole read = readInteger(text, ms);
                if (read == Whole::Unsure)
                    return false;
                if (read == Whole::Yes)
                    time = ms;
            }
            break;
        }
        case Slot::Element:
            reader.commit({}, 0.0f);
            break;
        case Slot::EntryId:
            if (kind == Kind::Text) {
                entryId = text;
                hasEntryId = true;
            }
            break;
        case Slot::EntryValue:
            if (kind == Kind::Number) {
                double value = 0.0;
                if (!readDouble(text, value))
                    return false;
                entryValue = float(value);
            }
            break;
        case Slot::Data:
        case Slot::Values:
        case Slot::Ignored:
            break;
        }
        slot = afterValue();
        return true;
    }

    bool Null() { return scalar(Kind::Other, {}); }
    bool Bool(bool) { return scalar(Kind::Other, {}); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar(Kind::Number, std::string_view(text, length));
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar(Kind::Text, std::string_view(text, length));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) { return key(std::string_view(text, length)); }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    // Reads one entry in the form nearly every plug-in writes, {"Id":"…","Value":…} with
    // nothing between the tokens, a plain id and a decimal of at most 15 digits without an
    // exponent, followed by a comma or the list's end. Gives the place past its closing brace,
    // or null where the text holds anything else. `kept` tells whether the id is the kept one at
    // the entry's place.
    const char* plainEntry(const char* at, std::string_view& id, bool& kept, double& value) const
    {
        static constexpr std::string_view head = R"({"Id":")";
        static constexpr std::string_view middle = R"(","Value":)";
        if (std::size_t(end - at) < head.size() || std::memcmp(at, head.data(), head.size()) != 0)
            return nullptr;
        at += head.size();
        const char* const idBegin = at;
        const TrackingIds& ids = *reader.kept;
        const std::size_t entry = reader.entries.size();
        kept = false;
        if (reader.matching && ids.m_plainIds && entry < ids.m_ends.size()) {
            const std::string_view keptId = reader.keptId(entry);
            if (std::size_t(end - at) > keptId.size() && std::memcmp(at, keptId.data(), keptId.size()) == 0 &&
                at[keptId.size()] == '"') {
                at += keptId.size();
                kept = true;
            }
        }
        if (!kept) {
            // The padding past the text ends this scan at the latest.
            while (plainByte(*at))
                ++at;
        }
        id = std::string_view(idBegin, std::size_t(at - idBegin));
        if (std::size_t(end - at) < middle.size() || std::memcmp(at, middle.data(), middle.size()) != 0)
            return nullptr;
        at += middle.size();
        const bool negative = *at == '-';
        at += negative;
        std::uint64_t whole = 0;
        int digits = 0;
        int places = 0;
        if (*at == '0') {
            ++at;
            digits = 1;
        } else if (*at >= '1' && *at <= '9') {
            for (; digit(*at); ++at, ++digits)
                whole = whole * 10 + std::uint64_t(*at - '0');
        } else {
            return nullptr;
        }
        if (*at == '.') {
            ++at;
            if (!digit(*at))
                return nullptr;
            for (; digit(*at); ++at, ++digits, ++places)
                whole = whole * 10 + std::uint64_t(*at - '0');
        }
        // A minus zero is refused by the general reading, so it is left to the parser.
        if (digits > 15 || (negative && whole == 0) || *at != '}' || (at[1] != ',' && at[1] != ']'))
            return nullptr;
        value = plainDecimal(whole, places, negative);
        return at + 1;
    }

    // The list's plain entries, read straight from the text at the parser's place, at a fraction
    // of the parser's cost, as nearly every request holds only those. The parser goes on where
    // they end, at the list's closing bracket or at the first entry in any other form, so it reads
    // the rest (and refuses what it refuses) as it would have.
    bool plainEntries()
    {
        const char* at = stream->src_;
        std::string_view id;
        bool kept = false;
        double value = 0.0;
        while (const char* const past = plainEntry(at, id, kept, value)) {
            if (kept)
                reader.commitKept(float(value));
            else
                reader.commit(id, float(value));
            at = past;
            if (*at == ']')
                break;
            ++at;
            // "[…, ]" is not JSON; the parser must not meet that bracket where a value begins.
            const char* next = at;
            while (space(*next))
                ++next;
            if (*next == ']')
                return false;
        }
        stream->src_ = const_cast<char*>(at);
        return true;
    }

    // The open entry's id, where the parser left it in the text.
    std::string_view entryId;
    float entryValue = 0.0f;
    // The parser's place in the text, and the text's end (padding follows it).
    rapidjson::InsituStringStream* stream = nullptr;
    const char* end = nullptr;
};

TrackingRequestReader::TrackingRequestReader()
    : d(std::make_unique<Impl>())
{}

TrackingRequestReader::~TrackingRequestReader() = default;

bool TrackingRequestReader::read(const QByteArray& text, TrackingIds& ids, Message& envelope,
                                 std::optional<qlonglong>& time)
{
    // Text too long for the kept offsets is the document reader's.
    const auto size = std::size_t(text.size());
    if (size == 0 || size >= std::numeric_limits<std::uint32_t>::max() - 16)
        return false;
    d->text.resize(size + 16);
    std::memcpy(d->text.data(), text.constData(), size);
    std::memset(d->text.data() + size, 0, 16);
    // Text of ASCII alone is valid UTF-8 as it stands; any other is checked as it is read.
    const bool ascii = !anyHighBit(d->text.data(), size);
    d->kept = &ids;
    d->matching = ids.m_bytesValid;
    d->entries.clear();
    d->bytes.clear();
    d->ends.clear();
    envelope.version.clear();
    envelope.timestamp = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    envelope.type = Type::Invalid;
    envelope.method = Method::Invalid;
    envelope.data = QJsonObject();
    time.reset();

    // The room of one very large request is not kept for the next.
    struct Trim
    {
        Impl& d;
        ~Trim()
        {
            constexpr std::size_t keptBytes = 1 << 20;
            if (d.text.capacity() > keptBytes)
                std::vector<char>().swap(d.text);
            if (d.bytes.capacity() > keptBytes)
                std::string().swap(d.bytes);
            if (d.entries.capacity() > keptBytes / sizeof(float)) {
                std::vector<float>().swap(d.entries);
                std::vector<std::uint32_t>().swap(d.ends);
            }
        }
    } trim{*d};
    Handler handler(*d, envelope, time);
    rapidjson::InsituStringStream stream(d->text.data());
    handler.stream = &stream;
    handler.end = d->text.data() + size;
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const bool parsed = ascii ? !d->parser.Parse<flags>(stream, handler).IsError()
                                    : !d->parser.Parse<flags | rapidjson::kParseValidateEncodingFlag>(stream, handler)
                                           .IsError();
    // The parser takes a NUL for the end of the text: one inside it leaves the rest unread, and
    // such text is the document reader's.
    if (!parsed || !handler.methodRead || stream.Tell() != size)
        return false;
    if (!handler.idRead)
        envelope.id.clear();
    d->finish();
    return true;
}

} // namespace Vexalo::Orvena::PluginApi
