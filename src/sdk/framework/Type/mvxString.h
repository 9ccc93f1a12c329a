#pragma once
#include <cstdint>

namespace Vexalo::Morvex::Framework {

// The framework's string. Texts of up to 62 characters live inline and need no heap block;
// longer ones get a block of length + 1 bytes from the framework allocator.
class mvxString
{
public:
    mvxString();
    mvxString(const char* text);
    mvxString(const char* characters, int length);
    mvxString(const mvxString& other);
    virtual ~mvxString();

    mvxString& operator=(const mvxString& other);
    mvxString& operator=(const char* text);

    const char* GetChars() const;
    int Length() const { return _length; }
    std::int32_t HashCode();
    bool IsBlank() const;

    bool operator==(const mvxString& other) const;
    bool operator!=(const mvxString& other) const { return !(*this == other); }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const mvxString& other) const;
    bool operator>(const mvxString& other) const;
    bool operator<(const char* text) const;
    bool operator>(const char* text) const;

    mvxString operator+(const mvxString& other) const;
    mvxString operator+(const char* text) const;
    mvxString& operator+=(const mvxString& other);
    mvxString& operator+=(const char* text);
    mvxString& AppendChars(const char* characters, int count);
    mvxString& AppendRepeated(int count, char character);

    static std::int32_t ComputeHash(const char* characters, int length);

    static constexpr int kInlineCapacity = 64;
    static constexpr int kMaxInlineLength = kInlineCapacity - 2;

private:
    // Sets a string under construction to the text.
    void Initialize(const char* characters, int length);
    void Release();
    // Makes this string first + second, where a null second stands for secondLength copies
    // of fill. The pieces may point into this string. Blank when there is no memory for it.
    void Assemble(const char* first, int firstLength, const char* second, int secondLength, char fill);

    // Made on request: most texts, a parsed file's keys and strings among them, are never
    // hashed. kNoHash while not made yet.
    static constexpr std::int32_t kNoHash = -1;

    char* _heap = nullptr;
    std::int32_t _length = 0;
    std::int32_t _hash = 0;
    // Only the characters up to the terminator are ever read; the rest need no clearing.
    char _inline[kInlineCapacity];
};

} // namespace Vexalo::Morvex::Framework
