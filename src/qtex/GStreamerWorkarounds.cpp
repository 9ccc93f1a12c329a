#include "qtex/GStreamerWorkarounds.h"

#include <dlfcn.h>

namespace Vexalo::Orvena::QtEx {

void keepVideoSinkOutOfAudioDecoders()
{
    // The library is already loaded by Qt's media back-end; nothing is loaded here.
    void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    using RegistryGet = void* (*)();
    using LookupFeature = void* (*)(void*, const char*);
    using SetRank = void (*)(void*, unsigned);
    using Unref = void (*)(void*);
    auto registryGet = reinterpret_cast<RegistryGet>(dlsym(library, "gst_registry_get"));
    auto lookupFeature = reinterpret_cast<LookupFeature>(dlsym(library, "gst_registry_lookup_feature"));
    auto setRank = reinterpret_cast<SetRank>(dlsym(library, "gst_plugin_feature_set_rank"));
    auto unref = reinterpret_cast<Unref>(dlsym(library, "gst_object_unref"));
    if (registryGet && lookupFeature && setRank && unref) {
        if (void* feature = lookupFeature(registryGet(), "qtvideosink")) {
            setRank(feature, 0);
            unref(feature);
        }
    }
    dlclose(library);
}

} // namespace Vexalo::Orvena::QtEx
