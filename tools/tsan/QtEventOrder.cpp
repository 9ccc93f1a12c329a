// Linked into every executable of the ThreadSanitizer tree (cmake/Tsan.cmake).
//
// Qt hands an event to another thread's queue under a futex lock of its own that the sanitizer
// cannot see, so whatever the sender wrote before posting (a frame, a queued call's block and its
// arguments, an object to delete) looks unordered with the receiver's reads. The order that lock
// gives is told to the sanitizer here: our calls that post (a queued call, an event, a later
// delete, a thread's quit) release on the receiving thread, a signal, whose receivers are not
// known here, releases on every thread at once, and each event a thread handles first acquires
// both, as taking the queue's lock would. Qt's own calls inside its library are not seen; what they post is ordered
// by the suppressions.
//
// Each wrapper takes the place of Qt's exported function for the calls our code makes (the
// program's own definition comes first) and hands on to Qt's. No Qt header is included, so
// executables without Qt link this too; the functions are found by their linker names.
#include <dlfcn.h>

#include <sanitizer/tsan_interface.h>

namespace {

char anyThread;

template <typename Function>
Function qtFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void* threadOf(void* object)
{
    using Thread = void* (*)(void*);
    static const auto thread = qtFunction<Thread>("_ZNK7QObject6threadEv");
    return object ? thread(object) : nullptr;
}

void releaseTo(void* object)
{
    if (void* thread = threadOf(object))
        __tsan_release(thread);
}

bool beforeEvent(void**)
{
    using CurrentThread = void* (*)();
    static const auto currentThread = qtFunction<CurrentThread>("_ZN7QThread13currentThreadEv");
    if (void* thread = currentThread())
        __tsan_acquire(thread);
    __tsan_acquire(&anyThread);
    return false; // the event goes on as usual
}

// Registered as the program starts, where it links Qt (QInternal::EventNotifyCallback is 0).
[[gnu::constructor]] void registerEventOrder()
{
    using Register = bool (*)(int, bool (*)(void**));
    if (const auto registerCallback = qtFunction<Register>("_ZN9QInternal16registerCallbackENS_8CallbackEPFbPPvE"))
        registerCallback(0, beforeEvent);
}

} // namespace

// QMetaObject::invokeMethodImpl(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)
extern "C" bool tsanInvokeMethodImpl(void* context, void* slot, int type, void* ret) __asm__(
    "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
extern "C" bool tsanInvokeMethodImpl(void* context, void* slot, int type, void* ret)
{
    using Invoke = bool (*)(void*, void*, int, void*);
    static const auto next =
        qtFunction<Invoke>("_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    releaseTo(context);
    return next(context, slot, type, ret);
}

// QCoreApplication::postEvent(QObject*, QEvent*, int)
extern "C" void tsanPostEvent(void* receiver, void* event, int priority) __asm__(
    "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
extern "C" void tsanPostEvent(void* receiver, void* event, int priority)
{
    using Post = void (*)(void*, void*, int);
    static const auto next = qtFunction<Post>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    releaseTo(receiver);
    next(receiver, event, priority);
}

// QObject::deleteLater()
extern "C" void tsanDeleteLater(void* object) __asm__("_ZN7QObject11deleteLaterEv");
extern "C" void tsanDeleteLater(void* object)
{
    using DeleteLater = void (*)(void*);
    static const auto next = qtFunction<DeleteLater>("_ZN7QObject11deleteLaterEv");
    releaseTo(object);
    next(object);
}

// QMetaObject::activate(QObject*, const QMetaObject*, int, void**)
extern "C" void tsanActivate(void* sender, const void* meta, int index, void** arguments) __asm__(
    "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
extern "C" void tsanActivate(void* sender, const void* meta, int index, void** arguments)
{
    using Activate = void (*)(void*, const void*, int, void**);
    static const auto next = qtFunction<Activate>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&anyThread);
    next(sender, meta, index, arguments);
}

// QThread::quit(): what the caller did before is ordered before the thread's last events (the
// deletions its end runs).
extern "C" void tsanQuit(void* thread) __asm__("_ZN7QThread4quitEv");
extern "C" void tsanQuit(void* thread)
{
    using Quit = void (*)(void*);
    static const auto next = qtFunction<Quit>("_ZN7QThread4quitEv");
    __tsan_release(thread);
    next(thread);
}
