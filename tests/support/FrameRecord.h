#pragma once
// Records of what a frame gave, checked bit for bit: a digest of each frame's values and a file
// of one line "scenario frame digest" per frame kept beside the test. VIZA_UPDATE_GOLDENS=1
// writes the file instead.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace viza_test {

// A running FNV-1a digest of everything a frame gave.
struct FrameDigest
{
    std::uint64_t hash = 14695981039346656037ull;
    std::ostringstream text; // the same, readable, for the failure message

    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 1099511628211ull;
        }
    }
    void add(const QString& id, float value)
    {
        const QByteArray utf8 = id.toUtf8();
        bytes(utf8.constData(), std::size_t(utf8.size()));
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        bytes(&bits, sizeof bits);
        text << ' ' << utf8.constData() << '=' << value;
    }
    void add(const char* what, double value)
    {
        bytes(what, std::strlen(what));
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        bytes(&bits, sizeof bits);
        text << ' ' << what << '=' << value;
    }
};

class FrameRecord
{
public:
    explicit FrameRecord(std::string file)
        : path(std::move(file)),
          updating(std::getenv("VIZA_UPDATE_GOLDENS") != nullptr)
    {
        std::ifstream in(path);
        std::string scenario;
        int frame;
        std::string digest;
        while (in >> scenario >> frame >> digest)
            kept[{scenario, frame}] = std::strtoull(digest.c_str(), nullptr, 16);
    }
    ~FrameRecord()
    {
        if (!updating)
            return;
        std::ofstream out(path, std::ios::trunc);
        for (const auto& [key, digest] : kept) {
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
            out << key.first << ' ' << key.second << ' ' << hex << '\n';
        }
    }

    // False (with a failure naming the frame and its values) where the frame differs.
    bool check(const std::string& scenario, int frame, const FrameDigest& digest)
    {
        if (updating) {
            kept[{scenario, frame}] = digest.hash;
            return true;
        }
        const auto found = kept.find({scenario, frame});
        if (found == kept.end()) {
            ADD_FAILURE() << scenario << " frame " << frame << " is not in " << path
                          << " (run with VIZA_UPDATE_GOLDENS=1 to make it)";
            return false;
        }
        if (found->second == digest.hash)
            return true;
        ADD_FAILURE() << scenario << " frame " << frame << " differs from the record:" << digest.text.str();
        return false;
    }

private:
    std::string path;
    bool updating;
    std::map<std::pair<std::string, int>, std::uint64_t> kept;
};

} // namespace viza_test
