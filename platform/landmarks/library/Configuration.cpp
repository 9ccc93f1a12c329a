#include "landmarks/library/Configuration.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace platform::landmarks::library {
namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string Configuration::value(const std::string& key) const
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return {};
}

std::vector<std::string> Configuration::values(const std::string& key) const
{
    std::vector<std::string> result;
    for (const auto& [name, text] : entries) {
        if (name == key)
            result.push_back(text);
    }
    return result;
}

std::expected<std::string, std::string> Configuration::fileInFolder(const std::string& name) const
{
    namespace fs = std::filesystem;
    if (name.empty())
        return std::unexpected("no file is named");
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::path(folder), error);
    if (error)
        return std::unexpected("the configuration's folder cannot be resolved");
    const fs::path full = fs::weakly_canonical(base / fs::path(name), error);
    if (error)
        return std::unexpected("\"" + name + "\" cannot be resolved");
    // Compared by whole path components, so "/models-other" is not inside "/models".
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (f == full.end() || *b != *f)
            return std::unexpected("\"" + name + "\" lies outside the configuration's folder");
    }
    return full.string();
}

std::expected<std::string, std::string> readFile(const std::string& path, std::size_t limit)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::unexpected("cannot read " + path + ": " + error.message());
    if (size > limit)
        return std::unexpected(path + " is larger than " + std::to_string(limit) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::unexpected("cannot open " + path);
    std::string text(std::size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    if (std::size_t(in.gcount()) != size)
        return std::unexpected("cannot read " + path);
    return text;
}

std::expected<Configuration, std::string> parseConfiguration(const std::string& text, std::string folder)
{
    Configuration configuration;
    configuration.folder = std::move(folder);
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            return std::unexpected("line " + std::to_string(number) + " is not \"key = value\"");
        std::string key = trimmed(line.substr(0, equals));
        if (key.empty())
            return std::unexpected("line " + std::to_string(number) + " has no key");
        configuration.entries.emplace_back(std::move(key), trimmed(line.substr(equals + 1)));
    }
    if (configuration.value("backend").empty())
        return std::unexpected("the configuration names no backend");
    return configuration;
}

std::expected<Configuration, std::string> readConfiguration(const std::string& path)
{
    auto text = readFile(path, kMaxConfigurationBytes);
    if (!text)
        return std::unexpected(text.error());
    if (text->find('\0') != std::string::npos)
        return std::unexpected(path + " is not a landmark configuration");
    auto parsed = parseConfiguration(*text, std::filesystem::path(path).parent_path().string());
    if (!parsed)
        return std::unexpected(path + ": " + parsed.error());
    return parsed;
}

bool parseFloats(const std::string& text, std::vector<float>& out, std::size_t limit)
{
    out.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == ','))
            ++p;
        if (p == end)
            return true;
        if (out.size() >= limit)
            return false;
        float value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || !std::isfinite(value))
            return false;
        out.push_back(value);
        p = next;
    }
}

} // namespace platform::landmarks::library
