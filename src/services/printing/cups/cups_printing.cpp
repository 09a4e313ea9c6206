#include "services/printing/cups/cups_printing.h"

#include "services/printing/windows/installed_printer_failure.h"

#include <cups/cups.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <thread>

namespace brevalo::cups {
namespace {

using Kind = InstalledPrinterFailure::Kind;

constexpr char kDocumentName[] = "Brevalo - ticket";
constexpr std::chrono::milliseconds kPollInterval{200};
// How long a job runs before a printer fault is taken to hold it. A fault its backend reported for an
// earlier job (one cancelled while it waited) stays among the printer's reasons until the backend of
// the next job reports the printer's state again.
constexpr std::chrono::seconds kFaultSettling{2};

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

// The queue's attributes named (Get-Printer-Attributes), as the server answers.
Ipp printerAttributes(const std::string& queue, std::initializer_list<const char*> names) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(queue).c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(names.size()), nullptr, names.begin());
    return Ipp(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

std::string defaultQueue() {
    // The user's own default (lpoptions, LPDEST, PRINTER) before the server's.
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    return dest && dest->name ? dest->name : "";
}

void cancel(const std::string& queue, int job) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
}

// Every value of a keyword attribute, joined for a log line.
std::string keywords(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
    std::string joined;
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
        const char* value = ippGetString(attribute, i, nullptr);
        if (!value)
            continue;
        joined += joined.empty() ? "" : ",";
        joined += value;
    }
    return joined;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The fault a printer state reason reports, if it is one that keeps a job from coming out. A reason
// without a severity suffix is an error (RFC 8011); "-warning" and "-report" ones inform only, except
// CUPS's own "offline-report", which its backends send for a printer that does not answer.
std::optional<PrintHold> faultOf(std::string_view reason) {
    if (reason == "offline-report")
        return PrintHold::offline;
    if (endsWith(reason, "-warning") || endsWith(reason, "-report") || reason == "none")
        return std::nullopt;
    if (endsWith(reason, "-error"))
        reason.remove_suffix(6);
    if (reason == "media-empty" || reason == "media-needed")
        return PrintHold::paperOut;
    if (reason == "media-jam")
        return PrintHold::paperJam;
    if (reason == "cover-open" || reason == "door-open" || reason == "interlock-open")
        return PrintHold::coverOpen;
    if (reason == "offline" || reason == "shutdown" || reason == "timed-out")
        return PrintHold::offline;
    if (reason == "paused")
        return PrintHold::queueStopped;
    // Other errors (toner, marker supply, "other") still keep the job: no more is known of them.
    return PrintHold::notPrintedYet;
}

// What the server says of a job: its state (IPP_JSTATE_*, 0 when the server no longer knows the job)
// and its state reasons.
struct JobReport {
    int state = 0;
    std::string reasons;
};

JobReport jobReport(const std::string& queue, int job) {
    char jobUri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, jobUri, sizeof jobUri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                     job);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri);
    static const char* const kAttributes[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  kAttributes);
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (response && ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return {};
    if (failed(response))
        fail(Kind::sendFailed, queue, "Get-Job-Attributes of job " + std::to_string(job));
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    return {state ? ippGetInteger(state, 0) : IPP_JSTATE_PENDING,
            keywords(response.get(), "job-state-reasons")};
}

// Why the queue keeps its jobs from coming out, if it does: stopped, or a fault among its printer's
// state reasons. A queue that cannot be asked holds nothing that is known.
std::optional<PrintHold> queueHold(const std::string& queue, std::string& reasons) {
    const Ipp response = printerAttributes(queue, {"printer-state", "printer-state-reasons"});
    if (failed(response))
        return std::nullopt;
    reasons = keywords(response.get(), "printer-state-reasons");
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        return PrintHold::queueStopped;
    std::optional<PrintHold> hold;
    ipp_attribute_t* attribute = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
        const char* value = ippGetString(attribute, i, nullptr);
        const std::optional<PrintHold> fault = value ? faultOf(value) : std::nullopt;
        // A named fault says more than an unnamed one.
        if (fault && (!hold || *hold == PrintHold::notPrintedYet))
            hold = fault;
    }
    return hold;
}

// Why a job still in the queue does not come out, when that is known; `reasons` gets the server's
// words for the log. A job's own "processing-stopped" says nothing by itself: a job whose filter
// failed passes through it on its way to being aborted.
std::optional<PrintHold> holdOf(const std::string& queue, const JobReport& report, std::string& reasons) {
    std::string printerReasons;
    const std::optional<PrintHold> hold = queueHold(queue, printerReasons);
    reasons = report.reasons + "; printer " + printerReasons;
    return hold;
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
    const Ipp response = printerAttributes(queue, {"printer-state", "printer-is-accepting-jobs"});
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

    const auto heldAfter = std::chrono::steady_clock::now() + completionWait;
    std::optional<std::chrono::steady_clock::time_point> processingSince;
    for (;;) {
        const JobReport report = jobReport(queue, job);
        const std::string jobName = "job " + std::to_string(job);
        switch (report.state) {
        case IPP_JSTATE_COMPLETED:
            return;
        case 0:
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
            throw InstalledPrinterFailure(Kind::sendFailed, queue,
                                          jobName + " ended unprinted (" + report.reasons + ")");
        case IPP_JSTATE_HELD:
            // The queue holds every job until someone releases it: this ticket would not come out by
            // itself, and released later it would duplicate the one printed again.
            cancel(queue, job);
            throw InstalledPrinterFailure(Kind::sendFailed, queue,
                                          jobName + " was held (" + report.reasons + ")");
        default:
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (report.state == IPP_JSTATE_PROCESSING && !processingSince)
            processingSince = now;
        std::string reasons;
        const std::optional<PrintHold> hold = holdOf(queue, report, reasons);
        const bool settled = processingSince && now - *processingSince >= kFaultSettling;
        if (hold && (*hold == PrintHold::queueStopped || settled || report.state == IPP_JSTATE_STOPPED))
            throw JobHeld(queue, job, *hold, reasons);
        if (report.state == IPP_JSTATE_STOPPED) {
            // Stopped with no fault of its printer (its output could not be opened): it would not come
            // out by itself, so it is given up like an aborted one.
            cancel(queue, job);
            throw InstalledPrinterFailure(Kind::sendFailed, queue,
                                          jobName + " was stopped (" + reasons + ")");
        }
        if (now >= heldAfter)
            throw JobHeld(queue, job, PrintHold::notPrintedYet, reasons);
        std::this_thread::sleep_for(kPollInterval);
    }
}

JobState jobState(const std::string& queue, int job) {
    const JobReport report = jobReport(queue, job);
    switch (report.state) {
    case IPP_JSTATE_COMPLETED:
        return {JobState::Progress::printed, PrintHold::notPrintedYet, report.reasons};
    case 0:
        // A job the server forgot cannot come out any more.
        return {JobState::Progress::endedUnprinted, PrintHold::notPrintedYet, "unknown to the server"};
    case IPP_JSTATE_ABORTED:
    case IPP_JSTATE_CANCELED:
        return {JobState::Progress::endedUnprinted, PrintHold::notPrintedYet, report.reasons};
    default:
        break;
    }
    std::string reasons;
    const std::optional<PrintHold> hold = holdOf(queue, report, reasons);
    return {JobState::Progress::waiting, hold.value_or(PrintHold::notPrintedYet), reasons};
}

} // namespace brevalo::cups
