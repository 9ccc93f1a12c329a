#include "sdk/framework/Type/mvxString.h"

#include <climits>
#include <cstring>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
int checkedLength(const char* text)
{
    if (!text)
        return 0;
    const std::size_t length = std::strlen(text);
    return length > static_cast<std::size_t>(INT_MAX - 1) ? 0 : static_cast<int>(length);
}
// Whether count characters from piece share a byte with an inline text's storage.
bool overlaps(const char* piece, int count, const char (&storage)[mvxString::kInlineCapacity])
{
    if (!piece || count <= 0)
        return false;
    const auto begin = reinterpret_cast<std::uintptr_t>(piece);
    const auto own = reinterpret_cast<std::uintptr_t>(storage);
    return begin < own + mvxString::kInlineCapacity && own < begin + static_cast<std::uintptr_t>(count);
}
} // namespace

std::int32_t mvxString::ComputeHash(const char* characters, int length)
{
    // Characters count as signed bytes and the arithmetic wraps, so the hash of a text is
    // the same on every platform; -1 is kept free to mark "not computed".
    std::uint32_t hash = 0;
    for (int i = length - 1; i >= 0; --i)
        hash = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(characters[i]))) +
               31u * hash;
    const auto result = static_cast<std::int32_t>(hash);
    return result == -1 ? -2 : result;
}

mvxString::mvxString()
{
    _inline[0] = '\0';
}

mvxString::mvxString(const char* text)
{
    Initialize(text, checkedLength(text));
}

mvxString::mvxString(const char* characters, int length)
{
    Initialize(characters, characters && length > 0 ? length : 0);
}

mvxString::mvxString(const mvxString& other)
{
    Initialize(other.GetChars(), other._length);
    _hash = other._hash;
}

mvxString::~mvxString()
{
    Release();
}

mvxString& mvxString::operator=(const mvxString& other)
{
    if (this != &other) {
        Assemble(other.GetChars(), other._length, "", 0, 0);
        _hash = other._hash;
    }
    return *this;
}

mvxString& mvxString::operator=(const char* text)
{
    Assemble(text, checkedLength(text), "", 0, 0);
    return *this;
}

const char* mvxString::GetChars() const
{
    return _length < kMaxInlineLength + 1 ? _inline : _heap;
}

std::int32_t mvxString::HashCode()
{
    if (_hash == kNoHash)
        _hash = ComputeHash(GetChars(), _length);
    return _hash;
}

bool mvxString::IsBlank() const
{
    return !_heap && _inline[0] == '\0';
}

bool mvxString::operator==(const mvxString& other) const
{
    if (_length != other._length)
        return false;
    // Hashes made already tell most different texts apart at once; making one only to
    // compare would cost more than comparing the characters.
    if (_hash != kNoHash && other._hash != kNoHash && _hash != other._hash)
        return false;
    const char* a = GetChars();
    const char* b = other.GetChars();
    for (int i = _length - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool mvxString::operator==(const char* text) const
{
    if (!text)
        return false;
    const std::size_t length = std::strlen(text);
    return length == static_cast<std::size_t>(_length) && std::memcmp(GetChars(), text, length) == 0;
}

bool mvxString::operator<(const mvxString& other) const
{
    return std::strcmp(GetChars(), other.GetChars()) < 0;
}

bool mvxString::operator>(const mvxString& other) const
{
    return std::strcmp(GetChars(), other.GetChars()) > 0;
}

bool mvxString::operator<(const char* text) const
{
    return std::strcmp(GetChars(), text ? text : "") < 0;
}

bool mvxString::operator>(const char* text) const
{
    return std::strcmp(GetChars(), text ? text : "") > 0;
}

mvxString mvxString::operator+(const mvxString& other) const
{
    mvxString result;
    result.Assemble(GetChars(), _length, other.GetChars(), other._length, 0);
    return result;
}

mvxString mvxString::operator+(const char* text) const
{
    mvxString result;
    result.Assemble(GetChars(), _length, text, checkedLength(text), 0);
    return result;
}

mvxString& mvxString::operator+=(const mvxString& other)
{
    Assemble(GetChars(), _length, other.GetChars(), other._length, 0);
    return *this;
}

mvxString& mvxString::operator+=(const char* text)
{
    Assemble(GetChars(), _length, text, checkedLength(text), 0);
    return *this;
}

mvxString& mvxString::AppendChars(const char* characters, int count)
{
    Assemble(GetChars(), _length, characters, characters && count > 0 ? count : 0, 0);
    return *this;
}

mvxString& mvxString::AppendRepeated(int count, char character)
{
    Assemble(GetChars(), _length, nullptr, count > 0 ? count : 0, character);
    return *this;
}

void mvxString::Initialize(const char* characters, int length)
{
    // A string being built holds nothing yet, and the text cannot point into it.
    if (length > 0 && length <= kMaxInlineLength) {
        std::memcpy(_inline, characters, static_cast<std::size_t>(length));
        _inline[length] = '\0';
        _length = length;
        _hash = kNoHash;
        return;
    }
    _inline[0] = '\0';
    Assemble(characters, length, "", 0, 0);
}

void mvxString::Release()
{
    if (_heap)
        MorvexFramework::FreeMemory(_heap);
    _heap = nullptr;
    _length = 0;
    _hash = 0;
    _inline[0] = '\0';
}

void mvxString::Assemble(const char* first, int firstLength, const char* second, int secondLength, char fill)
{
    const long long total = static_cast<long long>(firstLength) + secondLength;
    if (total <= 0 || total > INT_MAX - 1) {
        Release();
        return;
    }
    const int length = static_cast<int>(total);

    // The new text is built apart from the old one when the pieces may point into it.
    char local[kInlineCapacity];
    char* target = local;
    if (length <= kMaxInlineLength && !overlaps(first, firstLength, _inline) && !overlaps(second, secondLength, _inline)) {
        const std::size_t kept = static_cast<std::size_t>(firstLength);
        if (firstLength > 0)
            std::memcpy(_inline, first, kept);
        if (second)
            std::memcpy(_inline + kept, second, static_cast<std::size_t>(secondLength));
        else
            std::memset(_inline + kept, fill, static_cast<std::size_t>(secondLength));
        _inline[length] = '\0';
        MorvexFramework::FreeMemory(_heap);
        _heap = nullptr;
        _length = length;
        _hash = kNoHash;
        return;
    }
    if (length > kMaxInlineLength) {
        target = static_cast<char*>(MorvexFramework::AllocateMemory(static_cast<std::uint64_t>(length) + 1));
        if (!target) {
            Release();
            return;
        }
    }
    if (firstLength > 0)
        std::memcpy(target, first, static_cast<std::size_t>(firstLength));
    if (second)
        std::memcpy(target + firstLength, second, static_cast<std::size_t>(secondLength));
    else
        std::memset(target + firstLength, fill, static_cast<std::size_t>(secondLength));
    target[length] = '\0';

    Release();
    if (target == local) {
        std::memcpy(_inline, local, static_cast<std::size_t>(length) + 1);
    } else {
        _heap = target;
    }
    _length = length;
    _hash = kNoHash;
}

} // namespace Vexalo::Morvex::Framework
