// The flat interface of the version, log, moc and model families: argument checks with
// the function's own name, neutral results, then the work behind the seams.
#include <cstring>

#include "sdk/core/CoreInternal.h"
#include "sdk/core/Moc3Format.h"
#include "sdk/core/MocRuntime.h"
#include "sdk/core/MorvexCore.h"

using namespace Vexalo::Morvex::Core;

namespace {

constexpr const char* kAddressNull = "\"address\" is null.";
constexpr const char* kAddressAlignment = "\"address\" alignment is invalid.";
constexpr const char* kSizeInvalid = "\"size\" is invalid.";
constexpr const char* kMocInvalid = "\"moc\" is invalid.";
constexpr const char* kModelInvalid = "\"model\" is invalid.";

constexpr std::uintptr_t kMocAlignment = 64;
constexpr std::uintptr_t kModelAlignment = 16;

bool isAligned(const void* address, std::uintptr_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(address) % alignment == 0;
}

// The three checks every moc image entry point shares.
bool mocImageArgumentsValid(const char* function, const void* address, std::uint32_t size)
{
    if (!address) {
        logArgumentError(function, kAddressNull);
        return false;
    }
    if (!isAligned(address, kMocAlignment)) {
        logArgumentError(function, kAddressAlignment);
        return false;
    }
    if (size == 0 || size % kMocAlignment != 0) {
        logArgumentError(function, kSizeInvalid);
        return false;
    }
    return true;
}

bool hasMagic(const void* address)
{
    return std::memcmp(address, "MOC3", 4) == 0;
}

} // namespace

extern "C" {

uint32_t mvxGetMocVersion(const void* address, uint32_t size)
{
    if (!address) {
        logArgumentError("mvxGetMocVersion", kAddressNull);
        return 0;
    }
    // A buffer too short to hold the magic and the version byte is as corrupt as a wrong magic;
    // reading past it would leave the caller's memory.
    if (size <= Moc3::kVersionOffset || !hasMagic(address)) {
        log(kLogLevelError, "[MVX] [E]mvxGetMocVersion is failed. Corrupted moc3 file.\n");
        return 0;
    }
    return static_cast<const std::uint8_t*>(address)[Moc3::kVersionOffset];
}

void mvxSetLogHandler(mvxLogFunction handler)
{
    setLogHandler(handler);
}

mvxLogFunction mvxGetLogHandler(void)
{
    return logHandler();
}

int32_t mvxGetLogThreshold(int32_t* outLevel)
{
    const std::int32_t level = logThreshold();
    if (outLevel)
        *outLevel = level;
    return level;
}

void mvxSetLogThreshold(int32_t level)
{
    setLogThreshold(level);
}

int32_t mvxHasMocConsistency(void* address, uint32_t size)
{
    if (!mocImageArgumentsValid("mvxHasMocConsistency", address, size))
        return 0;
    return checkMocConsistency(address, size);
}

mvxMocHandle mvxReviveMocInPlace(void* address, uint32_t size)
{
    // The banner comes first on every call, whatever follows.
    printVersionBanner();
    if (!mocImageArgumentsValid("mvxReviveMocInPlace", address, size))
        return nullptr;
    return static_cast<mvxMocHandle>(reviveMoc(address, size));
}

uint32_t mvxGetSizeofModel(mvxMocHandle moc)
{
    if (!moc) {
        logArgumentError("mvxGetSizeofModel", kMocInvalid);
        return 0;
    }
    return modelSize(moc);
}

mvxModelHandle mvxInitializeModelInPlace(mvxMocHandle moc, void* address, uint32_t size)
{
    constexpr const char* function = "mvxInitializeModelInPlace";
    if (!moc) {
        logArgumentError(function, kMocInvalid);
        return nullptr;
    }
    if (!address) {
        logArgumentError(function, kAddressNull);
        return nullptr;
    }
    if (!isAligned(address, kModelAlignment)) {
        logArgumentError(function, kAddressAlignment);
        return nullptr;
    }
    // Initialisation refuses only a buffer smaller than the instance; it writes nothing then.
    void* model = initializeModel(moc, address, size);
    if (!model)
        logArgumentError(function, "\"size\" is invalid");
    return static_cast<mvxModelHandle>(model);
}

void mvxUpdateModel(mvxModelHandle model)
{
    if (!model) {
        logArgumentError("mvxUpdateModel", kModelInvalid);
        return;
    }
    updateModel(model);
}

void mvxReadCanvasInfo(mvxModelHandle model, mvxVector2* outSizeInPixels, mvxVector2* outOriginInPixels,
                       float* outPixelsPerUnit)
{
    constexpr const char* function = "mvxReadCanvasInfo";
    if (!model) {
        logArgumentError(function, kModelInvalid);
        return;
    }
    if (!outSizeInPixels) {
        logArgumentError(function, "\"outSizeInPixels\" is null.");
        return;
    }
    if (!outOriginInPixels) {
        logArgumentError(function, "\"outOriginInPixels\" is null.");
        return;
    }
    if (!outPixelsPerUnit) {
        logArgumentError(function, "\"outPixelsPerUnit\" is null.");
        return;
    }
    const void* moc = modelMoc(model);
    if (!moc)
        return;
    const auto* canvas = section<const std::uint8_t>(moc, Moc3::canvasInfo);
    auto field = [canvas](std::size_t offset) {
        float value;
        std::memcpy(&value, canvas + offset, sizeof value);
        return value;
    };
    outSizeInPixels->X = field(Moc3::kCanvasWidth);
    outSizeInPixels->Y = field(Moc3::kCanvasHeight);
    outOriginInPixels->X = field(Moc3::kCanvasOriginX);
    outOriginInPixels->Y = field(Moc3::kCanvasOriginY);
    *outPixelsPerUnit = field(Moc3::kCanvasPixelsPerUnit);
}

void mvxResetDrawableDynamicFlags(mvxModelHandle model)
{
    if (!model) {
        logArgumentError("mvxResetDrawableDynamicFlags", kModelInvalid);
        return;
    }
    resetDrawableDynamicFlags(model);
}

} // extern "C"
