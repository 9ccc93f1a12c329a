#include "demo-character/Json.h"

#include <cmath>
#include <cstdio>

namespace demo {

Json Json::array(std::vector<Json> items)
{
    Json j;
    j.kind_ = Kind::Array;
    j.items_ = std::move(items);
    return j;
}

Json Json::object(std::vector<std::pair<std::string, Json>> members)
{
    Json j;
    j.kind_ = Kind::Object;
    j.members_ = std::move(members);
    return j;
}

Json& Json::push(Json item)
{
    items_.push_back(std::move(item));
    return *this;
}

Json& Json::set(std::string key, Json value)
{
    members_.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::string Json::dump() const
{
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

namespace {

void writeString(std::string& out, const std::string& s)
{
    out += '"';
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void writeNumber(std::string& out, double v)
{
    if (!std::isfinite(v)) {
        out += "0";
        return;
    }
    // Plain decimals only: the model files' reader takes no exponents.
    char buf[64];
    if (v == std::floor(v) && std::abs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.6f", v);
        std::string text(buf);
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        if (text == "-0")
            text = "0";
        out += text;
        return;
    }
    out += buf;
}

}  // namespace

void Json::write(std::string& out, int indent) const
{
    const std::string pad(size_t(indent + 1) * 2, ' ');
    const std::string closePad(size_t(indent) * 2, ' ');
    switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += bool_ ? "true" : "false"; break;
    case Kind::Number: writeNumber(out, number_); break;
    case Kind::String: writeString(out, string_); break;
    case Kind::Array: {
        // Arrays of plain values stay on one line (motion segments, id lists). The model files'
        // reader wants a comma or a line feed after every number, so the closing bracket
        // always goes on a line of its own.
        bool flat = true;
        for (const Json& item : items_)
            flat = flat && item.kind_ != Kind::Array && item.kind_ != Kind::Object;
        if (items_.empty()) {
            out += "[]";
        } else if (flat) {
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i)
                    out += ", ";
                items_[i].write(out, indent + 1);
            }
            out += '\n' + closePad + ']';
        } else {
            out += "[\n";
            for (size_t i = 0; i < items_.size(); ++i) {
                out += pad;
                items_[i].write(out, indent + 1);
                out += i + 1 < items_.size() ? ",\n" : "\n";
            }
            out += closePad + "]";
        }
        break;
    }
    case Kind::Object: {
        if (members_.empty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        for (size_t i = 0; i < members_.size(); ++i) {
            out += pad;
            writeString(out, members_[i].first);
            out += ": ";
            members_[i].second.write(out, indent + 1);
            out += i + 1 < members_.size() ? ",\n" : "\n";
        }
        out += closePad + "}";
        break;
    }
    }
}

}  // namespace demo
