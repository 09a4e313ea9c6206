#include "dns_sd_browse.h"

#include <windows.h>
#include <windns.h>

#include <condition_variable>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <set>

namespace brevalo::windows {
namespace {

// winerror.h of older SDKs lacks it.
#ifndef DNS_REQUEST_PENDING
#define DNS_REQUEST_PENDING 9506L
#endif

constexpr const wchar_t* kQueryName = L"_pdl-datastream._tcp.local";
// How long cancelled requests may take to report back before their memory is given up for lost.
constexpr std::chrono::seconds kCancelWait{2};

// The DNS-SD calls, looked up by name: Windows before 10 has none of them.
struct DnsSdApi {
    decltype(&DnsServiceBrowse) browse = nullptr;
    decltype(&DnsServiceBrowseCancel) browseCancel = nullptr;
    decltype(&DnsServiceResolve) resolve = nullptr;
    decltype(&DnsServiceResolveCancel) resolveCancel = nullptr;
    decltype(&DnsServiceFreeInstance) freeInstance = nullptr;
    decltype(&DnsFree) free = nullptr;

    static const DnsSdApi* load() {
        static const DnsSdApi api = [] {
            DnsSdApi found;
            const HMODULE library = LoadLibraryW(L"dnsapi.dll");
            if (!library)
                return found;
            const auto lookUp = [library](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    reinterpret_cast<void*>(GetProcAddress(library, name)));
            };
            lookUp(found.browse, "DnsServiceBrowse");
            lookUp(found.browseCancel, "DnsServiceBrowseCancel");
            lookUp(found.resolve, "DnsServiceResolve");
            lookUp(found.resolveCancel, "DnsServiceResolveCancel");
            lookUp(found.freeInstance, "DnsServiceFreeInstance");
            lookUp(found.free, "DnsFree");
            return found;
        }();
        const bool complete = api.browse && api.browseCancel && api.resolve && api.resolveCancel &&
                              api.freeInstance && api.free;
        return complete ? &api : nullptr;
    }
};

std::string utf8Of(const wchar_t* text) {
    if (!text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.resize(static_cast<std::size_t>(size) - 1);
    return converted;
}

// "Star TSP654 Terrace._pdl-datastream._tcp.local" → "Star TSP654 Terrace".
std::string serviceNameOf(const wchar_t* instanceName) {
    std::string name = utf8Of(instanceName);
    const std::size_t suffix = name.find("._pdl-datastream._tcp");
    return suffix == std::string::npos ? name : name.substr(0, suffix);
}

// IP4_ADDRESS holds the address in network byte order.
std::string addressText(IP4_ADDRESS address) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

class Search;

// One resolve request; its cancel handle and name must stay in place until it reports back.
struct Resolution {
    Search* search;
    std::wstring instanceName;
    DNS_SERVICE_CANCEL cancel{};
};

// Shared with the system's callback threads: everything below m_mutex is guarded by it.
class Search {
public:
    explicit Search(const DnsSdApi& api)
        : m_api(api) {}

    bool start() {
        DNS_SERVICE_BROWSE_REQUEST request{};
        request.Version = DNS_QUERY_REQUEST_VERSION1;
        request.InterfaceIndex = 0;
        request.QueryName = kQueryName;
        request.pBrowseCallback = &Search::browsed;
        request.pQueryContext = this;
        const std::lock_guard lock(m_mutex);
        if (m_api.browse(&request, &m_browseCancel) != DNS_REQUEST_PENDING)
            return false;
        ++m_outstanding;
        return true;
    }

    // Cancels every request still running and waits for them to report; false when some did not.
    bool stop() {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_api.browseCancel(&m_browseCancel);
        for (Resolution& resolution : m_resolutions)
            if (m_pending.count(&resolution))
                m_api.resolveCancel(&resolution.cancel);
        return m_settled.wait_for(lock, kCancelWait, [this] { return m_outstanding == 0; });
    }

    std::vector<AnnouncedPrinter> found() {
        const std::lock_guard lock(m_mutex);
        return m_found;
    }

private:
    static VOID WINAPI browsed(DWORD status, PVOID context, PDNS_RECORD records) {
        auto* self = static_cast<Search*>(context);
        const std::lock_guard lock(self->m_mutex);
        // The DNS-SD calls exist in their wide form only: the records carry wide names whatever
        // PDNS_RECORD is declared as.
        if (status == ERROR_SUCCESS && !self->m_stopping)
            for (auto* record = reinterpret_cast<PDNS_RECORDW>(records); record; record = record->pNext)
                if (record->wType == DNS_TYPE_PTR && record->Data.PTR.pNameHost)
                    self->resolve(record->Data.PTR.pNameHost);
        if (records)
            self->m_api.free(records, DnsFreeRecordList);
        // The browse reports until it is cancelled; its last report carries the cancellation.
        if (status == ERROR_CANCELLED || (status != ERROR_SUCCESS && self->m_stopping))
            self->finishOne();
    }

    static VOID WINAPI resolved(DWORD status, PVOID context, PDNS_SERVICE_INSTANCE instance) {
        auto* resolution = static_cast<Resolution*>(context);
        Search* self = resolution->search;
        const std::lock_guard lock(self->m_mutex);
        // A printer announcing port 0 could not be printed to.
        if (status == ERROR_SUCCESS && instance && instance->ip4Address && instance->wPort > 0)
            self->m_found.push_back(AnnouncedPrinter{serviceNameOf(instance->pszInstanceName),
                                                     addressText(*instance->ip4Address), instance->wPort});
        if (instance)
            self->m_api.freeInstance(instance);
        self->m_pending.erase(resolution);
        self->finishOne();
    }

    // With m_mutex held.
    void resolve(const wchar_t* instanceName) {
        if (!m_resolved.insert(instanceName).second)
            return;
        Resolution& resolution = m_resolutions.emplace_back(Resolution{this, instanceName, {}});
        DNS_SERVICE_RESOLVE_REQUEST request{};
        request.Version = DNS_QUERY_REQUEST_VERSION1;
        request.InterfaceIndex = 0;
        request.QueryName = resolution.instanceName.data();
        request.pResolveCompletionCallback = &Search::resolved;
        request.pQueryContext = &resolution;
        if (m_api.resolve(&request, &resolution.cancel) == DNS_REQUEST_PENDING) {
            m_pending.insert(&resolution);
            ++m_outstanding;
        }
    }

    // With m_mutex held.
    void finishOne() {
        if (--m_outstanding == 0)
            m_settled.notify_all();
    }

    const DnsSdApi& m_api;
    std::mutex m_mutex;
    std::condition_variable m_settled;
    DNS_SERVICE_CANCEL m_browseCancel{};
    std::list<Resolution> m_resolutions;
    std::set<Resolution*> m_pending;
    std::set<std::wstring> m_resolved;
    std::vector<AnnouncedPrinter> m_found;
    int m_outstanding = 0;
    bool m_stopping = false;
};

} // namespace

std::vector<AnnouncedPrinter> browseAnnouncedPrinters(std::chrono::milliseconds duration) {
    const DnsSdApi* api = DnsSdApi::load();
    if (!api)
        return {};
    auto search = std::make_unique<Search>(*api);
    if (!search->start())
        return {};
    Sleep(static_cast<DWORD>(duration.count()));
    const bool settled = search->stop();
    std::vector<AnnouncedPrinter> found = search->found();
    // A request that never reported back may still write into the search: it is left to live.
    if (!settled)
        search.release();
    return found;
}

} // namespace brevalo::windows
