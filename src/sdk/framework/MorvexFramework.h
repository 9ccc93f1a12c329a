#pragma once
#include <cstdarg>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "sdk/framework/IMorvexAllocator.h"
#include "sdk/framework/MorvexFrameworkOption.h"

namespace Vexalo::Morvex::Framework {

class MorvexIdRegistry;

// Every source module owns one of these and passes it to the tagged allocation; it carries
// nothing and the allocation ignores it.
struct MorvexAllocationTag
{
};

// Process-wide state of the framework: the allocator, the option record with the log
// callback and threshold, and the id registry. No instances.
class MorvexFramework
{
public:
    MorvexFramework() = delete;

    static bool StartUp(IMorvexAllocator* allocator, const MorvexFrameworkOption* option);
    static bool HasStartedUp();
    static void Initialize();
    static bool HasInitialized();
    static void Dispose();
    static void ResetAll();

    static IMorvexAllocator* CurrentAllocator();
    static MorvexIdRegistry* GetIdRegistry();
    static std::int32_t CurrentLogLevel();
    static void* ReservedField1();
    static void* ReservedField2();

    static void* AllocateMemory(std::uint64_t size);
    static void* AllocateAlignedMemory(std::uint64_t size, std::uint32_t alignment);
    static void FreeMemory(void* block);
    static void FreeAlignedMemory(void* block);

    static void* AllocateTagged(std::uint64_t size, const MorvexAllocationTag& tag);
    static void* AllocateAlignedTagged(std::uint64_t size, std::uint32_t alignment, const MorvexAllocationTag& tag);
    static void FreeTagged(void* block, const MorvexAllocationTag& tag);
    static void FreeAlignedTagged(void* block, const MorvexAllocationTag& tag);

    // Tagged allocation plus construction; null when the allocator has no memory.
    template <typename T, typename... Args>
    static T* CreateObject(const MorvexAllocationTag& tag, Args&&... args)
    {
        void* block = AllocateTagged(sizeof(T), tag);
        if (!block)
            return nullptr;
        return ::new (block) T(std::forward<Args>(args)...);
    }

    // The one way framework objects are destroyed. A polymorphic object may be given
    // through any of its bases: the block freed is the one of the whole object.
    template <typename T>
    static void DeleteObject(T* object)
    {
        if (!object)
            return;
        void* block = object;
        if constexpr (std::is_polymorphic_v<T>)
            block = dynamic_cast<void*>(object);
        object->~T();
        FreeTagged(block, DeleteTag());
    }

    // For blocks whose destruction has no work.
    static void DeleteRaw(void* block);

    static void PrintLog(std::int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void PrintLogV(std::int32_t level, const char* format, std::va_list arguments);
    static void PrintBytes(std::int32_t level, const std::uint8_t* bytes, int count);
    static void CoreLog(const char* text);
    // Bounded formatting; -1 when formatting fails or the text does not fit.
    static int FormatText(char* buffer, std::uint64_t bufferSize, std::uint64_t maxCount, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

private:
    static const MorvexAllocationTag& DeleteTag();
};

} // namespace Vexalo::Morvex::Framework
