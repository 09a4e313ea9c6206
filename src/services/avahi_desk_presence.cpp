#include "services/avahi_desk_presence.h"

#include "services/orders_log.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <map>
#include <mutex>
#include <QMetaObject>
#include <QSet>

namespace brevalo {
namespace {

constexpr const char* kServiceType = "_brevalo-desk._tcp";
// A desk takes no connection: the announcement carries only its TXT record. DNS-SD still needs a
// port in the SRV record; 9, the discard port, is the customary placeholder for a service that is
// announced but never connected to (Avahi also accepts 0, which some browsers drop as a broken
// record).
constexpr uint16_t kNoPort = 9;

// The TXT record's value for `key`, or empty.
QString valueOf(AvahiStringList* txt, const char* key) {
    AvahiStringList* pair = avahi_string_list_find(txt, key);
    if (!pair)
        return {};
    char* name = nullptr;
    char* value = nullptr;
    if (avahi_string_list_get_pair(pair, &name, &value, nullptr) < 0)
        return {};
    const QString text = value ? QString::fromUtf8(value) : QString();
    avahi_free(name);
    avahi_free(value);
    return text;
}

// Avahi calls back on its own thread; what the Qt side reads is behind m_mutex, and each change
// reaches the Qt side through a queued call to this object, which lives on the Qt thread. Calls
// from the Qt side into Avahi hold the poll's lock.
class AvahiDeskPresence final : public DeskPresence {
public:
    AvahiDeskPresence() = default;
    AvahiDeskPresence(const AvahiDeskPresence&) = delete;
    AvahiDeskPresence& operator=(const AvahiDeskPresence&) = delete;

    ~AvahiDeskPresence() override {
        // Stopping joins Avahi's thread: no callback runs after this line. Freeing the client
        // withdraws the announcement, so the other desks see this one go at once.
        if (m_poll)
            avahi_threaded_poll_stop(m_poll);
        for (auto& [instance, resolver] : m_resolvers)
            avahi_service_resolver_free(resolver);
        if (m_client)
            avahi_client_free(m_client);
        if (m_poll)
            avahi_threaded_poll_free(m_poll);
    }

    // False when there is no daemon to ask.
    bool begin() {
        m_poll = avahi_threaded_poll_new();
        if (!m_poll)
            return false;
        int error = 0;
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0),
                                    &AvahiDeskPresence::clientChanged, this, &error);
        if (!m_client) {
            qCInfo(lcOrders) << "Other desks of the shop cannot be seen: no mDNS service:"
                             << avahi_strerror(error);
            return false;
        }
        if (!avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, kServiceType, nullptr,
                                       AvahiLookupFlags(0), &AvahiDeskPresence::browsed, this)) {
            qCWarning(lcOrders) << "Other desks of the shop cannot be seen:"
                                << avahi_strerror(avahi_client_errno(m_client));
            return false;
        }
        return avahi_threaded_poll_start(m_poll) == 0;
    }

    void announce(const DeskClaim& claim) override {
        avahi_threaded_poll_lock(m_poll);
        m_claim = claim;
        m_announced = true;
        publish();
        avahi_threaded_poll_unlock(m_poll);
    }

    QList<DeskClaim> peers() const override {
        const std::lock_guard lock(m_mutex);
        QList<DeskClaim> seen;
        for (const auto& [instance, claim] : m_peers)
            seen.append(claim);
        return seen;
    }

    QString instance() const override {
        const std::lock_guard lock(m_mutex);
        return m_established ? m_instance : QString();
    }

    bool lookedAround() const override {
        const std::lock_guard lock(m_mutex);
        return m_allForNow && m_resolving == 0;
    }

private:
    // On Avahi's thread, or under the poll's lock. Adds the announcement, or changes its TXT record
    // in place so that the other desks see a change rather than a desk leaving and another coming.
    void publish() {
        if (!m_announced || !m_client || avahi_client_get_state(m_client) != AVAHI_CLIENT_S_RUNNING)
            return;
        if (!m_group) {
            m_group = avahi_entry_group_new(m_client, &AvahiDeskPresence::groupChanged, this);
            if (!m_group) {
                qCWarning(lcOrders) << "This desk cannot announce itself to the other desks:"
                                    << avahi_strerror(avahi_client_errno(m_client));
                return;
            }
        }
        if (m_instance.isEmpty()) {
            const std::lock_guard lock(m_mutex);
            // DNS labels hold at most 63 bytes.
            m_instance = QString::fromUtf8(m_claim.name.toUtf8().left(63));
        }
        const QByteArray shop = "shop=" + m_claim.shop.toUtf8();
        const QByteArray name = "name=" + m_claim.name.toUtf8();
        const QByteArray printing = m_claim.printing ? "auto=1" : "auto=0";
        const QByteArray since = "since=" + QByteArray::number(m_claim.since);
        AvahiStringList* txt = avahi_string_list_new(shop.constData(), name.constData(), printing.constData(),
                                                     since.constData(), nullptr);
        const QByteArray instance = m_instance.toUtf8();
        int result = 0;
        if (avahi_entry_group_is_empty(m_group)) {
            result = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                                          AvahiPublishFlags(0), instance.constData(),
                                                          kServiceType, nullptr, nullptr, kNoPort, txt);
            if (result >= 0)
                result = avahi_entry_group_commit(m_group);
        } else {
            result = avahi_entry_group_update_service_txt_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                                                 AvahiPublishFlags(0), instance.constData(),
                                                                 kServiceType, nullptr, txt);
        }
        avahi_string_list_free(txt);
        if (result < 0)
            qCWarning(lcOrders) << "This desk cannot announce itself to the other desks:"
                                << avahi_strerror(result);
    }

    // On Avahi's thread.
    void changed(bool lookedAroundNow = false) {
        // A call queued to an object that is deleted meanwhile is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, lookedAroundNow] {
                emit peersChanged();
                if (lookedAroundNow && lookedAround())
                    emit DeskPresence::lookedAroundNow();
            },
            Qt::QueuedConnection);
    }

    static void clientChanged(AvahiClient* client, AvahiClientState state, void* data) {
        auto* self = static_cast<AvahiDeskPresence*>(data);
        // The first call comes from inside avahi_client_new, before m_client is set.
        self->m_client = client;
        if (state == AVAHI_CLIENT_S_RUNNING) {
            self->publish();
        } else if (state == AVAHI_CLIENT_S_COLLISION || state == AVAHI_CLIENT_S_REGISTERING) {
            if (self->m_group)
                avahi_entry_group_reset(self->m_group);
        } else if (state == AVAHI_CLIENT_FAILURE) {
            // The daemon stopped: what it reported of the other desks can no longer be trusted, and
            // a desk held back by one of them would wait for ever.
            qCWarning(lcOrders) << "Other desks of the shop can no longer be seen:"
                                << avahi_strerror(avahi_client_errno(client));
            {
                const std::lock_guard lock(self->m_mutex);
                self->m_peers.clear();
                self->m_allForNow = true;
                self->m_resolving = 0;
            }
            self->changed(true);
        }
    }

    static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data) {
        auto* self = static_cast<AvahiDeskPresence*>(data);
        self->m_group = group;
        if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
            const std::lock_guard lock(self->m_mutex);
            self->m_established = true;
        } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            // Another computer of the link announces this name: take the next free one.
            char* next = avahi_alternative_service_name(self->m_instance.toUtf8().constData());
            {
                const std::lock_guard lock(self->m_mutex);
                self->m_instance = QString::fromUtf8(next);
                self->m_established = false;
            }
            avahi_free(next);
            qCInfo(lcOrders).noquote() << "This desk's announcement is renamed" << self->m_instance
                                       << "(another desk of the network has the same name)";
            avahi_entry_group_reset(group);
            self->publish();
        } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            qCWarning(lcOrders) << "This desk's announcement failed:"
                                << avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group)));
        }
    }

    static void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                        AvahiLookupResultFlags flags, void* data) {
        auto* self = static_cast<AvahiDeskPresence*>(data);
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            if (flags & AVAHI_LOOKUP_RESULT_OUR_OWN)
                return;
            const QString instance = QString::fromUtf8(name);
            if (self->m_resolvers.count(instance))
                return;
            // The resolver stays while the desk is announced: it reports each change of its TXT
            // record, which is how a desk that stops printing is seen.
            AvahiServiceResolver* resolver = avahi_service_resolver_new(
                self->m_client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                AvahiLookupFlags(0), &AvahiDeskPresence::resolved, self);
            if (!resolver)
                return;
            self->m_resolvers.emplace(instance, resolver);
            const std::lock_guard lock(self->m_mutex);
            ++self->m_resolving;
            self->m_unresolved.insert(instance);
            return;
        }
        case AVAHI_BROWSER_REMOVE: {
            const QString instance = QString::fromUtf8(name);
            if (auto resolver = self->m_resolvers.find(instance); resolver != self->m_resolvers.end()) {
                avahi_service_resolver_free(resolver->second);
                self->m_resolvers.erase(resolver);
            }
            {
                const std::lock_guard lock(self->m_mutex);
                self->m_peers.erase(instance);
                if (self->m_unresolved.remove(instance))
                    --self->m_resolving;
            }
            self->changed(true);
            return;
        }
        case AVAHI_BROWSER_ALL_FOR_NOW: {
            const std::lock_guard lock(self->m_mutex);
            self->m_allForNow = true;
            break;
        }
        case AVAHI_BROWSER_FAILURE: {
            qCWarning(lcOrders) << "The search for other desks ended:"
                                << avahi_strerror(avahi_client_errno(self->m_client));
            const std::lock_guard lock(self->m_mutex);
            self->m_allForNow = true;
            self->m_resolving = 0;
            break;
        }
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
            return;
        }
        self->changed(true);
    }

    static void resolved(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char* name, const char*, const char*, const char*, const AvahiAddress*,
                         uint16_t, AvahiStringList* txt, AvahiLookupResultFlags flags, void* data) {
        auto* self = static_cast<AvahiDeskPresence*>(data);
        const QString instance = QString::fromUtf8(name);
        {
            const std::lock_guard lock(self->m_mutex);
            if (self->m_unresolved.remove(instance))
                --self->m_resolving;
            if (event == AVAHI_RESOLVER_FOUND && !(flags & AVAHI_LOOKUP_RESULT_OUR_OWN)) {
                self->m_peers[instance] = DeskClaim{.shop = valueOf(txt, "shop"),
                                                    .name = valueOf(txt, "name"),
                                                    .printing = valueOf(txt, "auto") == u"1",
                                                    .since = valueOf(txt, "since").toLongLong(),
                                                    .instance = instance};
            }
        }
        self->changed(true);
    }

    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    AvahiEntryGroup* m_group = nullptr;
    // Only on Avahi's thread, or under the poll's lock.
    std::map<QString, AvahiServiceResolver*> m_resolvers;
    DeskClaim m_claim;
    bool m_announced = false;

    mutable std::mutex m_mutex;
    QString m_instance;
    bool m_established = false;
    std::map<QString, DeskClaim> m_peers;
    QSet<QString> m_unresolved;
    int m_resolving = 0;
    bool m_allForNow = false;
};

} // namespace

std::unique_ptr<DeskPresence> avahiDeskPresence() {
    auto presence = std::make_unique<AvahiDeskPresence>();
    if (!presence->begin())
        return nullptr;
    return presence;
}

std::unique_ptr<DeskPresence> systemDeskPresence() {
    return avahiDeskPresence();
}

} // namespace brevalo
