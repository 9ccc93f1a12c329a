// A developer's first look at the model core: its version, then a sample moc of every
// format version written by the moc3 writer, checked, revived, instantiated and updated.
#include <cstdio>

#include "moc3writer/Moc3Writer.h"
#include "sdk/core/MorvexCore.h"

namespace {

void printLog(const char* message)
{
    std::fputs(message, stderr);
}

// Returns whether the sample of this version went through every step.
bool tryVersion(int version, bool bigEndian)
{
    using namespace viza::moc3;
    Moc3Image image = writeMoc3(sampleModel(version), {.version = version, .bigEndian = bigEndian});
    std::printf("moc3 v%d %-6s %6zu bytes: ", version, bigEndian ? "big" : "little", image.size());
    if (!mvxHasMocConsistency(image.data(), image.size32())) {
        std::printf("inconsistent\n");
        return false;
    }
    mvxMocHandle moc = mvxReviveMocInPlace(image.data(), image.size32());
    if (!moc) {
        std::printf("not revived\n");
        return false;
    }
    const std::uint32_t size = mvxGetSizeofModel(moc);
    AlignedBuffer instance(size);
    mvxModelHandle model = size ? mvxInitializeModelInPlace(moc, instance.data(), size) : nullptr;
    if (!model) {
        std::printf("consistent, revived, no model instance\n");
        return false;
    }
    mvxUpdateModel(model);
    std::printf("consistent, revived, model of %u bytes: %d parameters, %d parts, %d drawables, %d offscreens\n",
                size, mvxGetParameterCount(model), mvxGetPartCount(model), mvxGetDrawableCount(model),
                mvxGetOffscreenCount(model));
    return true;
}

} // namespace

int main()
{
    mvxSetLogHandler(printLog);
    const uint32_t version = mvxGetCoreVersion();
    std::printf("model core %u.%u.%u, moc3 up to version %u\n", version >> 24, (version >> 16) & 0xff,
                version & 0xffff, mvxGetSupportedMocVersion());
    bool allPassed = true;
    for (int v = 1; v <= static_cast<int>(mvxGetSupportedMocVersion()); ++v)
        for (bool big : {false, true})
            allPassed = tryVersion(v, big) && allPassed;
    return allPassed ? 0 : 1;
}
