// A stand-in for network printers: accepts TCP connections on every ADDRESS:PORT given and keeps,
// in COUNT_FILE, the largest number of connections to those ports that its network namespace had
// open at the same moment, handshakes under way included. Runs until SIGTERM or SIGINT.
//
// The count comes from the kernel's connection table (/proc/net/tcp), read every two milliseconds:
// a probe that connects and closes at once is open at this end only between its SYN and its FIN, too
// short for accept() to see, but a delay on the replies (netem) keeps it in SYN_RECV meanwhile.
//
// Usage: probe_listener COUNT_FILE ADDRESS:PORT...

#include <arpa/inet.h>
#include <fstream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Connections to `ports` in SYN_RECV or ESTABLISHED, from the kernel's table of this namespace.
std::size_t openConnections(const std::set<unsigned>& ports) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    std::size_t open = 0;
    while (std::getline(table, line)) {
        // "  sl  local_address rem_address   st ...": local "0A4E0114:238C", state "03".
        unsigned slot = 0, localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0, state = 0;
        if (std::sscanf(line.c_str(), " %u: %x:%x %x:%x %x", &slot, &localAddress, &localPort, &remoteAddress,
                        &remotePort, &state) == 6 &&
            ports.count(localPort) && (state == 0x01 || state == 0x03))
            ++open;
    }
    return open;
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
    std::set<unsigned> ports;
    for (int index = 2; index < argc; ++index) {
        listeners.push_back(listenOn(argv[index]));
        ports.insert(static_cast<unsigned>(std::atoi(std::strrchr(argv[index], ':') + 1)));
    }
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
        if (poll(watched.data(), watched.size(), 2) < 0 && errno != EINTR)
            return 1;
        if (const std::size_t now = openConnections(ports); now > most) {
            most = now;
            writeCount(countFile, most);
        }
        for (int fd : listeners)
            for (int client; (client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
                open.insert(client);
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
