#pragma once
// A small JSON value for writing the model's side files: objects keep their keys in the order
// they were added, so the files read in the order their formats list the keys.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace demo {

class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : kind_(Kind::Bool), bool_(b) {}
    Json(int n) : kind_(Kind::Number), number_(n) {}
    Json(size_t n) : kind_(Kind::Number), number_(double(n)) {}
    Json(float n) : kind_(Kind::Number), number_(n) {}
    Json(double n) : kind_(Kind::Number), number_(n) {}
    Json(const char* s) : kind_(Kind::String), string_(s) {}
    Json(std::string s) : kind_(Kind::String), string_(std::move(s)) {}

    static Json array(std::vector<Json> items = {});
    static Json object(std::vector<std::pair<std::string, Json>> members = {});

    // Appends to an array.
    Json& push(Json item);
    // Adds a member to an object (keys are not checked for repeats).
    Json& set(std::string key, Json value);

    std::string dump() const;

private:
    void write(std::string& out, int indent) const;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0.0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace demo
