#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

// A landmark configuration: the file at a model path. Lines of "key = value"; "#" starts a
// comment line; keys may repeat (the synthetic back-end's frames). The file comes from the
// user's disk, so its size and every value are checked before use.
namespace platform::landmarks::library {

struct Configuration {
    std::string folder; // the configuration file's folder, without a trailing slash
    std::vector<std::pair<std::string, std::string>> entries;

    // The last value of `key`, or empty.
    std::string value(const std::string& key) const;
    std::vector<std::string> values(const std::string& key) const;

    // A file named by a value: relative to the configuration's folder, and refused when it
    // leaves that folder.
    std::expected<std::string, std::string> fileInFolder(const std::string& name) const;
};

inline constexpr std::size_t kMaxConfigurationBytes = 4u << 20;

std::expected<Configuration, std::string> readConfiguration(const std::string& path);
std::expected<Configuration, std::string> parseConfiguration(const std::string& text, std::string folder);

// Whitespace-separated finite floats; false on anything else or when more than `limit`.
bool parseFloats(const std::string& text, std::vector<float>& out, std::size_t limit);

// Reads a whole file of at most `limit` bytes.
std::expected<std::string, std::string> readFile(const std::string& path, std::size_t limit);

} // namespace platform::landmarks::library
