// A reader of a scene window's picture stream, as the streaming program's plug-in reads it:
//   viza-obs-reader (--scene N | --socket PATH) [--records N] [--png FILE] [--stall-after N
//                   --stall-ms MS] [--timeout-ms MS]
// Connects, reads N records (default 1) and checks each one: a sane size and premultiplied
// pixels. Prints "connected", then "record <index> <width> <height>" for each record and
// "read <count> records" at the end; with --png the last record is saved as a picture. With
// --stall-after it stops reading for MS milliseconds after that many records, then reads on.
// Exit status: 0 all records read, 1 a bad record, 2 usage, 3 refused, 4 the stream ended or
// timed out early.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxDimension = 16384;

std::string socketOfScene(const std::string& scene)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/orvenaVIZA/" + scene;
    const char* temporary = std::getenv("TMPDIR");
    return std::string(temporary && *temporary ? temporary : "/tmp") + "/orvenaVIZA-" + std::to_string(getuid()) + "/" +
           scene;
}

// Reads exactly `size` bytes; false when the stream ends, fails or stays silent too long.
bool readExactly(int fd, unsigned char* out, std::size_t size, int timeoutMs)
{
    std::size_t done = 0;
    while (done < size) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, timeoutMs);
        if (ready == 0)
            return false;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        const ssize_t got = read(fd, out + done, size - done);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(got);
    }
    return true;
}

qint32 littleEndian(const unsigned char* p)
{
    return qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
}

} // namespace

int main(int argc, char** argv)
{
    std::string path, png;
    int records = 1, stallAfter = -1, stallMs = 0, timeoutMs = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scene" && hasValue)
            path = socketOfScene(argv[++i]);
        else if (arg == "--socket" && hasValue)
            path = argv[++i];
        else if (arg == "--records" && hasValue)
            records = std::atoi(argv[++i]);
        else if (arg == "--png" && hasValue)
            png = argv[++i];
        else if (arg == "--stall-after" && hasValue)
            stallAfter = std::atoi(argv[++i]);
        else if (arg == "--stall-ms" && hasValue)
            stallMs = std::atoi(argv[++i]);
        else if (arg == "--timeout-ms" && hasValue)
            timeoutMs = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "viza-obs-reader: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "viza-obs-reader: give --scene or --socket\n");
        return 2;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::printf("refused %s\n", std::strerror(errno));
        return 3;
    }
    std::printf("connected\n");
    std::fflush(stdout);

    std::vector<unsigned char> pixels;
    int width = 0, height = 0, read = 0;
    for (; read < records; ++read) {
        if (read == stallAfter) {
            std::printf("stalling\n");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        }
        unsigned char header[8];
        if (!readExactly(fd, header, sizeof header, timeoutMs))
            break;
        width = littleEndian(header);
        height = littleEndian(header + 4);
        if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
            std::printf("bad record %d: size %d x %d\n", read, width, height);
            return 1;
        }
        pixels.resize(std::size_t(width) * std::size_t(height) * 4);
        if (!readExactly(fd, pixels.data(), pixels.size(), timeoutMs)) {
            std::printf("cut record %d\n", read);
            break;
        }
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const unsigned char alpha = pixels[i + 3];
            if (pixels[i] > alpha || pixels[i + 1] > alpha || pixels[i + 2] > alpha) {
                std::printf("bad record %d: pixel %zu is not premultiplied\n", read, i / 4);
                return 1;
            }
        }
        std::printf("record %d %d %d\n", read, width, height);
        std::fflush(stdout);
    }
    close(fd);
    std::printf("read %d records\n", read);
    if (!png.empty() && read > 0) {
        const QImage picture(pixels.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
        if (!picture.save(QString::fromLocal8Bit(png.c_str()), "PNG")) {
            std::fprintf(stderr, "viza-obs-reader: cannot write %s\n", png.c_str());
            return 1;
        }
    }
    return read == records ? 0 : 4;
}
