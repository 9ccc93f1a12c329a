#pragma once
#include "sdk/framework/Utils/MorvexJsonValue.h"

namespace Vexalo::Morvex::Framework::Utils {

// A parsed document. The scanner follows the framework's own rules rather than general
// JSON, because model files and the program's writers rely on them: a number must be
// followed by a comma or a line feed, and unexpected bytes between tokens are skipped.
class MorvexJson
{
public:
    // The parsed document, or null when the buffer does not parse.
    static MorvexJson* Create(const char* buffer, int size);
    static void Delete(MorvexJson* json);

    // Called by MorvexFramework::Initialize and Dispose; false when out of memory.
    static bool CreateSharedValues();
    static void ReleaseSharedValues();
    // For MorvexFramework::ResetAll: drops the shared values without freeing them, since
    // the allocator they came from may be gone.
    static void ForgetSharedValues();

    // Deeper documents are refused, so hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;

    MorvexJson() = default;
    MorvexJson(const MorvexJson&) = delete;
    MorvexJson& operator=(const MorvexJson&) = delete;
    virtual ~MorvexJson();

    Value& RootValue() { return _root ? *_root : Value::SharedNull(); }

    // The steps of Create, open so that a failure can be examined.
    bool ParseDocument(const char* buffer, int size);
    const char* GetParseError() const { return _error; }
    int GetLineCount() const { return _lineCount; }

private:
    Value* ReadValue(const char* buffer, int size, int start, int* end, int depth);
    mvxString ReadString(const char* buffer, int size, int start, int* end);
    Value* ReadNumber(const char* buffer, int size, int start, int* end);
    Value* ReadArray(const char* buffer, int size, int start, int* end, int depth);
    Value* ReadObject(const char* buffer, int size, int start, int* end, int depth);
    // A new value, or null with the error set when there is no memory for it.
    template <typename T, typename... Args>
    T* Make(Args&&... args);
    void Fail(const char* error) { _error = error; }

    const char* _error = nullptr;
    int _lineCount = 0;
    Value* _root = nullptr;
    // Each null in the file is a value of its own that, answering true to IsShared, no
    // container destroys; the document keeps them to give them back.
    ValueList _fileNulls;
};

} // namespace Vexalo::Morvex::Framework::Utils
