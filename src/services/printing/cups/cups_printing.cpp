#include "services/printing/cups/cups_printing.h"

#include "services/printing/windows/installed_printer_failure.h"

#include <cups/cups.h>
#include <memory>
#include <thread>

namespace brevalo::cups {
namespace {

using Kind = InstalledPrinterFailure::Kind;

constexpr char kDocumentName[] = "Brevalo - ticket";
constexpr std::chrono::milliseconds kPollInterval{200};

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

[[noreturn]] void fail(Kind kind, const std::string& queue, const std::string& what) {
    throw InstalledPrinterFailure(kind, queue, what + ": " + cupsLastErrorString());
}

bool failed(const Ipp& response) {
    return !response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE;
}

std::string queueUri(const std::string& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    return uri;
}

std::string text(ipp_t* response, const char* name, ipp_tag_t tag) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, tag);
    const char* value = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? value : "";
}

std::string defaultQueue() {
    // The user's own default (lpoptions, LPDEST, PRINTER) before the server's.
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    return dest && dest->name ? dest->name : "";
}

void cancel(const std::string& queue, int job) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
}

} // namespace

std::vector<InstalledPrinter> listPrinters() {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const kAttributes[] = {"printer-name", "printer-make-and-model", "device-uri"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kAttributes);
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // A server without any queue answers "not found".
    if (response && ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return {};
    if (failed(response))
        fail(Kind::cannotList, "", "CUPS-Get-Printers");

    const std::string defaultName = defaultQueue();
    std::vector<InstalledPrinter> printers;
    InstalledPrinter current;
    const auto flush = [&] {
        if (!current.name.empty()) {
            current.isDefault = current.name == defaultName;
            printers.push_back(current);
        }
        current = {};
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(response.get()); attribute;
         attribute = ippNextAttribute(response.get())) {
        const char* name = ippGetName(attribute);
        if (!name) { // the separator between two printers' groups
            flush();
            continue;
        }
        const char* value = ippGetString(attribute, 0, nullptr);
        const std::string valueText = value ? value : "";
        const std::string_view attributeName(name);
        if (attributeName == "printer-name")
            current.name = valueText;
        else if (attributeName == "printer-make-and-model")
            current.driverName = valueText;
        else if (attributeName == "device-uri")
            current.portName = valueText;
    }
    flush();
    return printers;
}

void checkQueue(const std::string& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(queue).c_str());
    static const char* const kAttributes[] = {"printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kAttributes);
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (failed(response))
        fail(Kind::notFound, queue, "Get-Printer-Attributes");
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        throw InstalledPrinterFailure(Kind::notFound, queue, "the queue is stopped");
    ipp_attribute_t* accepting = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !ippGetBoolean(accepting, 0))
        throw InstalledPrinterFailure(Kind::sendFailed, queue, "the queue rejects jobs");
}

void printDocument(const std::string& queue, const char* format, std::span<const std::uint8_t> document,
                   std::chrono::milliseconds completionWait) {
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), kDocumentName, 0, nullptr);
    if (job == 0)
        fail(cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? Kind::notFound : Kind::sendFailed, queue, "Create-Job");
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, kDocumentName, format, 1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(document.data()), document.size()) !=
            HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
        cancel(queue, job);
        fail(Kind::sendFailed, queue, "Send-Document of job " + std::to_string(job));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        cancel(queue, job);
        fail(Kind::sendFailed, queue, "Send-Document of job " + std::to_string(job));
    }

    char jobUri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, jobUri, sizeof jobUri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    const auto giveUpAt = std::chrono::steady_clock::now() + completionWait;
    for (;;) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri);
        const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
        if (failed(response))
            fail(Kind::sendFailed, queue, "Get-Job-Attributes of job " + std::to_string(job));
        ipp_attribute_t* stateAttribute = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
        const int state = stateAttribute ? ippGetInteger(stateAttribute, 0) : IPP_JSTATE_PENDING;
        const std::string reasons = text(response.get(), "job-state-reasons", IPP_TAG_KEYWORD);
        switch (state) {
        case IPP_JSTATE_COMPLETED:
            return;
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
            throw InstalledPrinterFailure(Kind::sendFailed, queue,
                                          "job " + std::to_string(job) + " ended unprinted (" + reasons + ")");
        case IPP_JSTATE_HELD:
        case IPP_JSTATE_STOPPED:
            cancel(queue, job);
            throw InstalledPrinterFailure(Kind::sendFailed, queue,
                                          "job " + std::to_string(job) + " was held or stopped (" + reasons + ")");
        default:
            break;
        }
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            cancel(queue, job);
            throw InstalledPrinterFailure(Kind::sendFailed, queue,
                                          "job " + std::to_string(job) + " not printed in time (" + reasons + ")");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

} // namespace brevalo::cups
