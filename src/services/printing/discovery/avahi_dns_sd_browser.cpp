/*
 * Runs one DNS-SD search through the Avahi daemon. Avahi's threaded poll drives a service browser,
 * and each new announcement gets a one-shot resolver. Resolved IPv4 printers collect in m_arrived,
 * and a count of pending resolvers plus the all-for-now and failure flags decide when the search
 * has settled. Every such change is posted to the Qt thread, where it wakes whoever is awaiting
 * settled(). takeArrived() drains what has collected so far, and start() gives nothing when the
 * daemon cannot be reached.
 */
#include "services/printing/discovery/avahi_dns_sd_browser.h"

#include "services/printing/printing_log.h"
#include "services/wakeup.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>
#include <mutex>
#include <QMetaObject>
#include <QObject>

namespace brevalo {
namespace {

// The browser asks for this type; each resolver reuses the type carried by its announcement.
constexpr const char* kServiceType = "_pdl-datastream._tcp";

// Avahi calls back on its own thread; everything the Qt side reads is behind m_mutex, and each
// change is announced to the Qt side through a queued call to m_context, which lives on its thread.
class AvahiBrowse final : public DnsSdBrowse {
public:
    AvahiBrowse() = default;
    AvahiBrowse(const AvahiBrowse&) = delete;
    AvahiBrowse& operator=(const AvahiBrowse&) = delete;

    // The client is freed before the poll it was built on, and freeing it also frees the browser
    // and resolvers made from it.
    ~AvahiBrowse() override {
        // Stopping joins Avahi's thread: no callback runs after this line.
        if (m_poll)
            avahi_threaded_poll_stop(m_poll);
        if (m_client)
            avahi_client_free(m_client);
        if (m_poll)
            avahi_threaded_poll_free(m_poll);
    }

    // False when there is no daemon to ask.
    bool begin() {
        // The poll thread starts only at the end, after m_client is assigned, because the
        // callbacks read m_client. A false return leaves any partial setup for the destructor to
        // free.
        m_poll = avahi_threaded_poll_new();
        if (!m_poll)
            return false;
        int error = 0;
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0), nullptr, nullptr, &error);
        if (!m_client) {
            qCDebug(lcPrinting) << "No DNS-SD search: the mDNS service is unavailable:" << avahi_strerror(error);
            return false;
        }
        if (!avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, kServiceType, nullptr,
                                       AvahiLookupFlags(0), &AvahiBrowse::browsed, this)) {
            qCWarning(lcPrinting) << "No DNS-SD search:" << avahi_strerror(avahi_client_errno(m_client));
            return false;
        }
        return avahi_threaded_poll_start(m_poll) == 0;
    }

    // The list is swapped out empty, so each resolved printer is handed out exactly once.
    QList<NetworkPrinterInfo> takeArrived() override {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_arrived, {});
    }

    // The waiter is registered before the check so that an already settled search completes at
    // once. It is cleared after the wait so that later queued changes never touch this stack
    // object.
    QCoro::Task<> settled(std::chrono::milliseconds limit) override {
        Wakeup done(limit);
        m_settledWaiter = &done;
        if (isSettled())
            done.wake();
        co_await done.wait();
        m_settledWaiter = nullptr;
    }

private:
    // For example, two NEW events raise m_resolving to 2, and ALL_FOR_NOW alone does not settle
    // the search. Only the second resolver reporting back brings m_resolving to 0 and settles it.
    bool isSettled() {
        const std::lock_guard lock(m_mutex);
        return m_ended || (m_allForNow && m_resolving == 0);
    }

    // On Avahi's thread.
    void changed() {
        // The lambda runs on m_context's thread, the only place m_settledWaiter is read. Calls
        // still queued when the browse is destroyed are dropped along with m_context.
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                if (m_settledWaiter && isSettled())
                    m_settledWaiter->wake();
            },
            Qt::QueuedConnection);
    }

    // NEW counts a resolver only when one was created, so a failed creation never holds off
    // settling. NEW needs no notification because a new pending resolver cannot make the search
    // settled. REMOVE is ignored, so a printer that disappears stays among those already arrived.
    static void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                        AvahiLookupResultFlags, void* data) {
        auto* self = static_cast<AvahiBrowse*>(data);
        switch (event) {
        case AVAHI_BROWSER_NEW:
            if (avahi_service_resolver_new(self->m_client, interface, protocol, name, type, domain,
                                           AVAHI_PROTO_INET, AvahiLookupFlags(0), &AvahiBrowse::resolved, self)) {
                const std::lock_guard lock(self->m_mutex);
                ++self->m_resolving;
            }
            return;
        case AVAHI_BROWSER_ALL_FOR_NOW: {
            const std::lock_guard lock(self->m_mutex);
            self->m_allForNow = true;
            break;
        }
        case AVAHI_BROWSER_FAILURE: {
            qCWarning(lcPrinting) << "DNS-SD search ended:" << avahi_strerror(avahi_client_errno(self->m_client));
            const std::lock_guard lock(self->m_mutex);
            self->m_ended = true;
            break;
        }
        case AVAHI_BROWSER_REMOVE:
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
            return;
        }
        self->changed();
    }

    // Every report, found or failed, lowers the pending count, so a printer that cannot be
    // resolved still lets the search settle.
    static void resolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char* name, const char*, const char*, const char*, const AvahiAddress* address,
                         uint16_t port, AvahiStringList*, AvahiLookupResultFlags, void* data) {
        auto* self = static_cast<AvahiBrowse*>(data);
        {
            const std::lock_guard lock(self->m_mutex);
            --self->m_resolving;
            // A printer announcing port 0 could not be printed to.
            if (event == AVAHI_RESOLVER_FOUND && address && address->proto == AVAHI_PROTO_INET && port > 0) {
                char text[AVAHI_ADDRESS_STR_MAX];
                avahi_address_snprint(text, sizeof text, address);
                self->m_arrived.append(NetworkPrinterInfo{QString::fromLatin1(text), port, std::nullopt,
                                                          QString::fromUtf8(name)});
            } else {
                qCDebug(lcPrinting) << "DNS-SD printer" << name << "could not be resolved";
            }
        }
        avahi_service_resolver_free(resolver);
        self->changed();
    }

    // It lives on the thread that created the browse and is the target of each queued change.
    QObject m_context;
    Wakeup* m_settledWaiter = nullptr;
    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;

    // Guards the four fields below, which both threads touch.
    std::mutex m_mutex;
    QList<NetworkPrinterInfo> m_arrived;
    int m_resolving = 0;
    bool m_allForNow = false;
    bool m_ended = false;
};

} // namespace

// When begin() fails, the partly built browse is destroyed here, freeing whatever begin() had
// made.
std::unique_ptr<DnsSdBrowse> AvahiDnsSdBrowser::start() const {
    auto browse = std::make_unique<AvahiBrowse>();
    if (!browse->begin())
        return nullptr;
    return browse;
}

std::shared_ptr<const DnsSdBrowser> systemDnsSdBrowser() {
    return std::make_shared<AvahiDnsSdBrowser>();
}

} // namespace brevalo
