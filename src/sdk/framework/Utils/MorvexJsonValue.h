#pragma once
#include "sdk/framework/Type/mvxMap.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::Utils {

class Value;
using ValueList = mvxVector<Value*>;
using ValueMap = mvxMap<mvxString, Value*>;
using KeyList = mvxVector<mvxString>;

// A node of a parsed JSON document. Failed lookups never return null: they return the
// shared null or shared error value, on which every further lookup fails the same way, so
// a reader can chain lookups and test only the end of the chain.
class Value
{
public:
    Value() = default;
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    virtual ~Value();

    virtual mvxString& AsText(const mvxString& defaultValue = "", const mvxString& indent = "") = 0;
    virtual const char* AsCString(const mvxString& defaultValue = "", const mvxString& indent = "")
    {
        return AsText(defaultValue, indent).GetChars();
    }
    virtual int AsInt(int defaultValue = 0) { return defaultValue; }
    virtual float AsFloat(float defaultValue = 0.0f) { return defaultValue; }
    virtual bool AsBool(bool defaultValue = false) { return defaultValue; }
    virtual int Count() { return 0; }
    // Anything but an array answers the default or, for a null default, a new empty list
    // made with plain new that the caller must delete.
    virtual ValueList* Elements(ValueList* defaultValue = nullptr);
    virtual ValueMap* Entries(ValueMap* defaultValue = nullptr) { return defaultValue; }
    virtual Value& Member(const char* key);
    virtual Value& Member(const mvxString& key);
    virtual Value& Element(int index);
    virtual KeyList* Keys();
    virtual bool IsErrorValue() const { return false; }
    virtual bool IsNullValue() const { return false; }
    virtual bool IsBooleanValue() const { return false; }
    virtual bool IsFloatValue() const { return false; }
    virtual bool IsStringValue() const { return false; }
    virtual bool IsArrayValue() const { return false; }
    virtual bool IsMapValue() const { return false; }
    virtual bool Matches(bool) const { return false; }
    virtual bool Matches(float) const { return false; }
    virtual bool Matches(int) const { return false; }
    virtual bool Matches(const char*) const { return false; }
    virtual bool Matches(const mvxString&) const { return false; }
    // Shared values belong to nobody: containers and documents never destroy them.
    virtual bool IsShared() const { return false; }
    virtual Value* MarkFailed(const char* text);

    // The stand-by values, valid between MorvexJson::CreateSharedValues and
    // ReleaseSharedValues.
    static Value& SharedTrue() { return *s_true; }
    static Value& SharedFalse() { return *s_false; }
    static Value& SharedError() { return *s_error; }
    static Value& SharedNull() { return *s_null; }
    static KeyList& SharedEmptyKeys() { return *s_emptyKeys; }

protected:
    friend class MorvexJson;
    friend void DestroyValue(Value* value);
    friend void DeleteUnlessShared(Value* value);

    // What a value may hold besides its own memory. A value of an arena that holds nothing
    // else need not be destroyed at all, so a large document is not walked leaf by leaf.
    enum class Holding : unsigned char
    {
        Anything,  // destroyed as usual
        OnlyMade,  // only a text made on request
        OwnText,   // that, and its own text
    };

    // The text AsText answers and MarkFailed writes. Numbers, containers and the like only
    // make one when asked, so that a document of many values stays small.
    virtual mvxString& TextBuffer();

    mvxString* _madeText = nullptr;
    // Made by the parser in its document's arena, which frees the memory with the document.
    bool _inArena = false;
    Holding _holding = Holding::Anything;

    static Value* s_true;
    static Value* s_false;
    static Value* s_error;
    static Value* s_null;
    static KeyList* s_emptyKeys;
};

class String : public Value
{
public:
    explicit String(const mvxString& text) : _stringBuffer(text) { _holding = Holding::OwnText; }
    explicit String(const char* text) : _stringBuffer(text) { _holding = Holding::OwnText; }
    String(const char* characters, int length) : _stringBuffer(characters, length) { _holding = Holding::OwnText; }

    mvxString& AsText(const mvxString& = "", const mvxString& = "") override { return _stringBuffer; }
    bool IsStringValue() const override { return true; }
    bool Matches(const char* text) const override { return _stringBuffer == text; }
    bool Matches(const mvxString& text) const override { return _stringBuffer == text; }
    using Value::Matches;

protected:
    friend void DeleteUnlessShared(Value* value);
    mvxString& TextBuffer() override { return _stringBuffer; }

    mvxString _stringBuffer;
};

class Error : public String
{
public:
    Error(const mvxString& text, bool shared) : String(text), _shared(shared) {}

    bool IsErrorValue() const override { return true; }
    bool IsShared() const override { return _shared; }
    Value* MarkFailed(const char* text) override
    {
        _stringBuffer = text;
        return this;
    }

private:
    bool _shared;
};

class Float : public Value
{
public:
    explicit Float(float value) : _value(value) { _holding = Holding::OnlyMade; }

    mvxString& AsText(const mvxString& = "", const mvxString& = "") override;
    int AsInt(int defaultValue = 0) override;
    float AsFloat(float = 0.0f) override { return _value; }
    bool IsFloatValue() const override { return true; }
    bool Matches(float value) const override { return _value == value; }
    using Value::Matches;

private:
    float _value;
};

class Boolean : public Value
{
public:
    explicit Boolean(bool value) : _value(value) {}

    mvxString& AsText(const mvxString& = "", const mvxString& = "") override;
    bool AsBool(bool = false) override { return _value; }
    bool IsBooleanValue() const override { return true; }
    bool Matches(bool value) const override { return _value == value; }
    using Value::Matches;
    bool IsShared() const override { return true; }

private:
    bool _value;
};

class NullValue : public Value
{
public:
    NullValue() : _stringBuffer("NullValue") {}

    mvxString& AsText(const mvxString& = "", const mvxString& = "") override { return _stringBuffer; }
    bool IsNullValue() const override { return true; }
    bool IsShared() const override { return true; }

protected:
    mvxString& TextBuffer() override { return _stringBuffer; }

private:
    mvxString _stringBuffer;
};

class Array : public Value
{
public:
    Array() = default;
    ~Array() override;

    mvxString& AsText(const mvxString& defaultValue = "", const mvxString& indent = "") override;
    int Count() override { return _elements.Count(); }
    ValueList* Elements(ValueList* = nullptr) override { return &_elements; }
    Value& Member(const char* key) override;
    Value& Member(const mvxString& key) override;
    Value& Element(int index) override;
    bool IsArrayValue() const override { return true; }

    void Add(Value* value) { _elements.Append(value); }

private:
    ValueList _elements;
};

class Map : public Value
{
public:
    Map() = default;
    ~Map() override;

    mvxString& AsText(const mvxString& defaultValue = "", const mvxString& indent = "") override;
    int Count() override;
    ValueMap* Entries(ValueMap* = nullptr) override { return &_entries; }
    Value& Member(const char* key) override;
    Value& Member(const mvxString& key) override;
    Value& Element(int index) override;
    KeyList* Keys() override;
    bool IsMapValue() const override { return true; }

    // For a builder that finds repeated keys itself: a new entry at the end (false
    // without memory for it), or a new value in place of the one at an index, which is
    // handed back to the caller.
    // Without memory for the key, an entry with a blank key and no value may stay behind,
    // for a map that is given up anyway; the value stays the caller's.
    bool AddEntry(const char* key, int keyLength, Value* value);
    Value* ReplaceValueAt(int index, Value* value);

private:
    static constexpr int kFirstCapacity = 8;

    ValueMap _entries;
    KeyList* _keys = nullptr;
};

// Destroys a value whatever it answers to IsShared; a value of a document's arena leaves its
// memory to the arena.
void DestroyValue(Value* value);
// Destroys a value unless it is null or shared.
void DeleteUnlessShared(Value* value);

} // namespace Vexalo::Morvex::Framework::Utils
