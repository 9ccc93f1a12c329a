#include "capture/CaptureSource.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform::capture {

std::string unnamedWindowTitle(std::uint32_t id)
{
    char text[32];
    std::snprintf(text, sizeof text, "Window 0x%x", id);
    return text;
}

namespace {

// Bounds on what the server may report; real desktops stay far inside them.
constexpr int kMaxDimension = 16384;
constexpr std::size_t kMaxWindows = 4096;
constexpr std::uint32_t kMaxTitle = 4096;

template <typename T>
struct Reply
{
    T* value = nullptr;
    explicit Reply(T* reply)
        : value(reply)
    {}
    ~Reply() { std::free(value); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string textProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return {};
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, kMaxTitle / 4), nullptr));
    if (!reply || reply->format != 8)
        return {};
    const int length = xcb_get_property_value_length(reply.value);
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.value)), std::size_t(std::max(0, length)));
}

// The image the server sent, lent as a picture; none when it is shorter than its size says.
Picture pictureOf(const std::uint8_t* data, std::size_t size, int width, int height, bool hasAlpha)
{
    Picture picture;
    const std::size_t rowBytes = std::size_t(width) * 4;
    if (width <= 0 || height <= 0 || size < rowBytes * std::size_t(height))
        return picture;
    picture.width = width;
    picture.height = height;
    picture.stride = int(rowBytes);
    picture.pixels = data;
    picture.opaque = !hasAlpha;
    return picture;
}

// A thread that grabs at a steady rate until the capture goes.
class ThreadCapture : public Capture
{
public:
    template <typename Step>
    ThreadCapture(int framesPerSecond, Step step)
    {
        const auto interval = std::chrono::microseconds(1'000'000 / std::max(1, framesPerSecond));
        worker = std::thread([this, interval, step]() mutable {
            auto next = std::chrono::steady_clock::now();
            while (!stopping) {
                if (!step(stopping))
                    return;
                next += interval;
                std::unique_lock lock(guard);
                wake.wait_until(lock, next, [this] { return stopping.load(); });
            }
        });
    }
    ~ThreadCapture() override
    {
        {
            const std::lock_guard lock(guard);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

private:
    std::atomic<bool> stopping{false};
    std::mutex guard;
    std::condition_variable wake;
    std::thread worker;
};

class X11Source final : public Source
{
public:
    explicit X11Source(int fps)
        : fps(fps)
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
        }
    }
    ~X11Source() override
    {
        if (connection)
            xcb_disconnect(connection);
    }

    bool isAvailable() const override { return connection != nullptr; }

    std::vector<WindowInfo> windows() override
    {
        std::vector<WindowInfo> found;
        const std::lock_guard lock(guard);
        if (!connection)
            return found;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_atom_t clients = atom(connection, "_NET_CLIENT_LIST");
        const xcb_atom_t netName = atom(connection, "_NET_WM_NAME");
        const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
        if (clients == XCB_ATOM_NONE)
            return found;
        Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, kMaxWindows), nullptr));
        if (!list || list->format != 32)
            return found;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.value));
        const int count = std::min<int>(xcb_get_property_value_length(list.value) / 4, int(kMaxWindows));
        for (int i = 0; i < count; ++i) {
            std::string title = textProperty(connection, ids[i], netName, utf8);
            if (title.empty())
                title = textProperty(connection, ids[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
            found.push_back({ids[i], title.empty() ? unnamedWindowTitle(ids[i]) : title});
        }
        return found;
    }

    std::unique_ptr<Capture> captureArea(const Area& area, PictureSink pictures) override
    {
        if (!connection || area.width <= 0 || area.height <= 0 || area.width > kMaxDimension ||
            area.height > kMaxDimension)
            return nullptr;
        struct Grabber
        {
            xcb_connection_t* connection = nullptr;
            xcb_shm_seg_t segment = 0;
            int shmId = -1;
            std::uint8_t* memory = nullptr;
            ~Grabber()
            {
                if (memory) {
                    xcb_shm_detach(connection, segment);
                    shmdt(memory);
                }
                if (connection)
                    xcb_disconnect(connection);
            }
        };
        auto grabber = std::make_shared<Grabber>();
        return std::make_unique<ThreadCapture>(fps, [grabber, area, pictures](std::atomic<bool>&) {
            Grabber& g = *grabber;
            if (!g.connection) {
                g.connection = xcb_connect(nullptr, nullptr);
                if (xcb_connection_has_error(g.connection))
                    return false;
                const std::size_t bytes = std::size_t(area.width) * std::size_t(area.height) * 4;
                Reply<xcb_shm_query_version_reply_t> shm(
                    xcb_shm_query_version_reply(g.connection, xcb_shm_query_version(g.connection), nullptr));
                if (shm) {
                    g.shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
                    if (g.shmId >= 0) {
                        void* attached = shmat(g.shmId, nullptr, 0);
                        // Removed at once: the segment lives while it is attached.
                        shmctl(g.shmId, IPC_RMID, nullptr);
                        if (attached != reinterpret_cast<void*>(-1)) {
                            g.memory = static_cast<std::uint8_t*>(attached);
                            g.segment = xcb_generate_id(g.connection);
                            xcb_shm_attach(g.connection, g.segment, std::uint32_t(g.shmId), 0);
                        }
                    }
                }
            }
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(g.connection)).data->root;
            const std::size_t bytes = std::size_t(area.width) * std::size_t(area.height) * 4;
            if (g.memory) {
                Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
                    g.connection,
                    xcb_shm_get_image(g.connection, root, std::int16_t(area.x), std::int16_t(area.y),
                                      std::uint16_t(area.width), std::uint16_t(area.height), ~0u,
                                      XCB_IMAGE_FORMAT_Z_PIXMAP, g.segment, 0),
                    nullptr));
                if (reply)
                    pictures(pictureOf(g.memory, bytes, area.width, area.height, false));
                return !xcb_connection_has_error(g.connection);
            }
            Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
                g.connection,
                xcb_get_image(g.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(area.x), std::int16_t(area.y),
                              std::uint16_t(area.width), std::uint16_t(area.height), ~0u),
                nullptr));
            if (reply)
                pictures(pictureOf(xcb_get_image_data(reply.value), std::size_t(xcb_get_image_data_length(reply.value)),
                                   area.width, area.height, false));
            return !xcb_connection_has_error(g.connection);
        });
    }

    std::unique_ptr<Capture> captureWindow(std::uint32_t window, PictureSink pictures, GoneSink gone) override
    {
        if (!connection)
            return nullptr;
        struct Grabber
        {
            xcb_connection_t* connection = nullptr;
            bool composite = false;
            ~Grabber()
            {
                if (connection)
                    xcb_disconnect(connection);
            }
        };
        auto grabber = std::make_shared<Grabber>();
        return std::make_unique<ThreadCapture>(fps, [grabber, window, pictures, gone](std::atomic<bool>&) {
            Grabber& g = *grabber;
            if (!g.connection) {
                g.connection = xcb_connect(nullptr, nullptr);
                if (xcb_connection_has_error(g.connection))
                    return false;
                // Its destruction comes as an event on this connection.
                const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(g.connection, window, XCB_CW_EVENT_MASK, &events);
                Reply<xcb_composite_query_version_reply_t> composite(xcb_composite_query_version_reply(
                    g.connection, xcb_composite_query_version(g.connection, 0, 2), nullptr));
                g.composite = bool(composite);
                if (g.composite)
                    xcb_composite_redirect_window(g.connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(g.connection)) {
                const bool destroyed = (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY;
                std::free(event);
                if (destroyed) {
                    gone();
                    return false;
                }
            }
            Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(g.connection, xcb_get_geometry(g.connection, window), nullptr));
            if (!geometry) {
                gone();
                return false;
            }
            const int width = geometry->width, height = geometry->height;
            if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
                return true;
            xcb_drawable_t drawable = window;
            xcb_pixmap_t pixmap = 0;
            if (g.composite) {
                pixmap = xcb_generate_id(g.connection);
                xcb_composite_name_window_pixmap(g.connection, window, pixmap);
                drawable = pixmap;
            }
            Reply<xcb_get_image_reply_t> reply(
                xcb_get_image_reply(g.connection,
                                    xcb_get_image(g.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0,
                                                  std::uint16_t(width), std::uint16_t(height), ~0u),
                                    nullptr));
            if (pixmap)
                xcb_free_pixmap(g.connection, pixmap);
            if (reply && reply->depth >= 24)
                pictures(pictureOf(xcb_get_image_data(reply.value), std::size_t(xcb_get_image_data_length(reply.value)),
                                   width, height, reply->depth == 32));
            return !xcb_connection_has_error(g.connection);
        });
    }

private:
    int fps;
    std::mutex guard;
    xcb_connection_t* connection = nullptr;
};

} // namespace

std::shared_ptr<Source> x11Source(int framesPerSecond)
{
    return std::make_shared<X11Source>(framesPerSecond);
}

} // namespace platform::capture
