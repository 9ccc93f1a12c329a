#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "plugin/api/Message.h"
#include "plugin/api/Records.h"

namespace Vexalo::Orvena::PluginApi {

// What one connection's tracking requests leave behind: the ids of the last one as they came
// (repeats included) and the place of each entry's value, so that the next request with the
// same ids in the same order finds every value's place by its position.
class TrackingIds
{
public:
    const TrackingValues& values() const { return m_values; }
    // Values read from a document: the layout stays while the table's ids and their order do.
    void take(const QHash<QString, float>& values);

private:
    friend class TrackingRequestReader;

    TrackingValues m_values;
    // The ids of the last request read from its text, UTF-8, one after another, with where each
    // ends and the value it sets; invalid after values taken from a document.
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;
    std::vector<std::uint32_t> m_columns;
    bool m_bytesValid = false;
    // Whether every kept id is written in a JSON string as it stands: no quote, backslash,
    // control character or byte past ASCII.
    bool m_plainIds = false;
};

// The number of a tracking layout never given before.
std::uint64_t nextTrackingLayout();

// Reads the text of a SetTrackingParameterValues request in one pass, straight into the values
// of its connection, without building a document; once warmed up it allocates nothing while
// the ids stay. It takes only what it reads exactly as the document reader reads it: any other
// text (another method, text the strict parser refuses, a repeated key that the values depend
// on, a number whose reading could differ) is left to the document reader and changes nothing.
class TrackingRequestReader
{
public:
    TrackingRequestReader();
    ~TrackingRequestReader();
    TrackingRequestReader(const TrackingRequestReader&) = delete;
    TrackingRequestReader& operator=(const TrackingRequestReader&) = delete;

    // True when the text is such a request: its envelope read into `envelope` (an empty Data),
    // its values into `ids`, and its "Time" into `time` (empty where the request's time is now).
    // When false, `envelope` and `time` hold nothing to use; `ids` is as it was.
    bool read(const QByteArray& text, TrackingIds& ids, Message& envelope, std::optional<qlonglong>& time);

private:
    struct Impl;
    struct Handler;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::PluginApi
