// A stand-in for network printers: accepts TCP connections on every ADDRESS:PORT given and keeps,
// in COUNT_FILE, the largest number of connections it has seen open at the same moment. Runs until
// SIGTERM or SIGINT.
//
// Usage: probe_listener COUNT_FILE ADDRESS:PORT...

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t s_stopping = 0;

int listenOn(const std::string& endpoint) {
    const auto colon = endpoint.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(endpoint.c_str() + colon + 1)));
    if (colon == std::string::npos || inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &address.sin_addr) != 1) {
        std::fprintf(stderr, "probe_listener: bad endpoint %s\n", endpoint.c_str());
        std::exit(2);
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1024) != 0) {
        std::perror(("probe_listener: " + endpoint).c_str());
        std::exit(2);
    }
    return fd;
}

void writeCount(const std::string& file, std::size_t count) {
    const std::string partial = file + ".partial";
    if (FILE* out = std::fopen(partial.c_str(), "w")) {
        std::fprintf(out, "%zu\n", count);
        std::fclose(out);
        std::rename(partial.c_str(), file.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: probe_listener COUNT_FILE ADDRESS:PORT...\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { s_stopping = 1; });
    std::signal(SIGINT, [](int) { s_stopping = 1; });
    const std::string countFile = argv[1];
    std::vector<int> listeners;
    for (int index = 2; index < argc; ++index)
        listeners.push_back(listenOn(argv[index]));
    std::set<int> open;
    std::size_t most = 0;
    writeCount(countFile, most);
    std::printf("listening\n");
    std::fflush(stdout);

    while (!s_stopping) {
        std::vector<pollfd> watched;
        for (int fd : listeners)
            watched.push_back({fd, POLLIN, 0});
        for (int fd : open)
            watched.push_back({fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), 200) < 0 && errno != EINTR)
            return 1;
        // Every waiting connection is taken before any end is read, so connections that overlap
        // are counted together.
        for (int fd : listeners)
            for (int client; (client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
                open.insert(client);
        if (open.size() > most) {
            most = open.size();
            writeCount(countFile, most);
        }
        for (std::size_t index = listeners.size(); index < watched.size(); ++index) {
            if (!(watched[index].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[256];
            const ssize_t got = read(watched[index].fd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                close(watched[index].fd);
                open.erase(watched[index].fd);
            }
        }
    }
    return 0;
}
