#include "tracking/audio/lipsync/OVRLipSyncLoader.h"

#include <dlfcn.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace Vexalo::Orvena::LipSync::OVRLoader {

namespace {

constexpr int kMaxPath = 8191;

struct Table
{
    void* module = nullptr;
    ovrLipSyncDll_Initialize_Fn initialize = nullptr;
    ovrLipSyncDll_Shutdown_Fn shutdown = nullptr;
    ovrLipSyncDll_GetVersion_Fn getVersion = nullptr;
    ovrLipSyncDll_CreateContext_Fn createContext = nullptr;
    ovrLipSyncDll_CreateContextEx_Fn createContextEx = nullptr;
    ovrLipSyncDll_CreateContextWithModelFile_Fn createContextWithModelFile = nullptr;
    ovrLipSyncDll_DestroyContext_Fn destroyContext = nullptr;
    ovrLipSyncDll_ResetContext_Fn resetContext = nullptr;
    ovrLipSyncDll_SendSignal_Fn sendSignal = nullptr;
    ovrLipSyncDll_ProcessFrameEx_Fn processFrameEx = nullptr;
    ovrLipSyncDll_ProcessFrameAsync_Fn processFrameAsync = nullptr;
};

Table g_table;
ErrorSink g_sink = nullptr;

void writeError(const char* format, const char* a, const char* b = nullptr)
{
    char line[kMaxPath + 512];
    if (b)
        std::snprintf(line, sizeof line, format, a, b);
    else
        std::snprintf(line, sizeof line, format, a);
    if (g_sink)
        g_sink(line);
    else
        std::fputs(line, stderr);
}

const char* systemMessage()
{
    const char* message = dlerror();
    return message ? message : "unknown error";
}

// The table is unguarded, so only the GUI thread may touch it.
void assertGuiThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

template <typename Function>
bool resolve(void* module, const char* name, Function& slot)
{
    dlerror();
    slot = reinterpret_cast<Function>(dlsym(module, name));
    if (slot)
        return true;
    writeError("Error: failed loading symbol '%s': %s\n", name, systemMessage());
    return false;
}

bool resolveAll(void* module)
{
    Table& t = g_table;
    return resolve(module, "ovrLipSyncDll_Initialize", t.initialize) &&
           resolve(module, "ovrLipSyncDll_Shutdown", t.shutdown) &&
           resolve(module, "ovrLipSyncDll_GetVersion", t.getVersion) &&
           resolve(module, "ovrLipSyncDll_CreateContext", t.createContext) &&
           resolve(module, "ovrLipSyncDll_CreateContextEx", t.createContextEx) &&
           resolve(module, "ovrLipSyncDll_CreateContextWithModelFile", t.createContextWithModelFile) &&
           resolve(module, "ovrLipSyncDll_DestroyContext", t.destroyContext) &&
           resolve(module, "ovrLipSyncDll_ResetContext", t.resetContext) &&
           resolve(module, "ovrLipSyncDll_SendSignal", t.sendSignal) &&
           resolve(module, "ovrLipSyncDll_ProcessFrameEx", t.processFrameEx) &&
           resolve(module, "ovrLipSyncDll_ProcessFrameAsync", t.processFrameAsync);
}

} // namespace

ErrorSink setErrorSink(ErrorSink sink)
{
    const ErrorSink previous = g_sink;
    g_sink = sink;
    return previous;
}

bool isLoaded()
{
    return g_table.module != nullptr;
}

int initialize(int sampleRate, int bufferSize, const QString& directory)
{
    assertGuiThread();
    if (!isLoaded()) {
        // Only a file of the given absolute folder is loaded: a bare name would be looked up
        // on the loader's search path, a relative folder in the working directory.
        const QFileInfo folder(directory);
        const QByteArray path = QFile::encodeName(QDir::cleanPath(directory) + QLatin1Char('/') + QLatin1String(kLibraryFile));
        if (path.size() > kMaxPath)
            return ovrLipSyncError_MissingDLL;
        if (directory.isEmpty() || !folder.isAbsolute() || !folder.isDir()) {
            writeError("Error: failed loading shared library '%s': %s\n", path.constData(),
                       "the program's folder is not an absolute, existing folder");
            return ovrLipSyncError_MissingDLL;
        }
        void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            writeError("Error: failed loading shared library '%s': %s\n", path.constData(), systemMessage());
            return ovrLipSyncError_MissingDLL;
        }
        g_table.module = module;
        if (!resolveAll(module)) {
            dlclose(module);
            g_table = Table{};
            return ovrLipSyncError_Unknown;
        }
    }
    return g_table.initialize(sampleRate, bufferSize);
}

int shutdown()
{
    assertGuiThread();
    if (!g_table.shutdown)
        return ovrLipSyncError_InvalidParam;
    g_table.shutdown();
    if (dlclose(g_table.module) != 0)
        writeError("Error: failed unloading shared library: %s\n", systemMessage());
    g_table = Table{};
    return ovrLipSyncSuccess;
}

int createContext(ovrLipSyncContext* context, int provider)
{
    assertGuiThread();
    if (!g_table.createContext || !context)
        return ovrLipSyncError_InvalidParam;
    return g_table.createContext(context, provider);
}

int destroyContext(ovrLipSyncContext context)
{
    assertGuiThread();
    if (!g_table.destroyContext)
        return ovrLipSyncError_InvalidParam;
    return g_table.destroyContext(context);
}

int processFrameEx(ovrLipSyncContext context, const float* samples, int sampleCount, int dataType, int* frameNumber,
                   int* frameDelay, float* visemes, int visemeCount, float* laughterScore, float* laughterCategories,
                   int laughterCategoryCount)
{
    assertGuiThread();
    if (!g_table.processFrameEx || !samples || !frameNumber || !frameDelay || !visemes || !laughterScore)
        return ovrLipSyncError_InvalidParam;
    return g_table.processFrameEx(context, samples, sampleCount, dataType, frameNumber, frameDelay, visemes,
                                  visemeCount, laughterScore, laughterCategories, laughterCategoryCount);
}

} // namespace Vexalo::Orvena::LipSync::OVRLoader
