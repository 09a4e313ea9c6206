/*
 * Runs printing jobs on Windows printers through the functions in win_api: RAW spooler documents,
 * GDI drawing of a monochrome bitmap page by page, and listing printers. Every native resource is
 * a local or member owner, so an exception from fail unwinds and frees them. RawDocument must be
 * opened before write, and close ends the page and document it started.
 */
#include "services/printing/windows/windows_printing.h"

#include "services/printing/windows/installed_printer_failure.h"
#include "services/printing/windows/monochrome_dib.h"
#include "services/printing/windows/page_bands.h"
#include "services/printing/windows/win_api.h"

#include <cstring>
#include <stdexcept>

namespace brevalo::win {
namespace {

using Kind = InstalledPrinterFailure::Kind;

constexpr char kDocumentName[] = "Brevalo - ticket";
constexpr DWORD kEnumLocalAndConnections = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS; // 6
constexpr DWORD kDefaultNameCharacters = 512;

// Builds messages such as "CreateDCW failed (error N)" from the thread's last error code.
[[noreturn]] void fail(Kind kind, const std::string& printerName, const std::string& what) {
    throw InstalledPrinterFailure(kind, printerName, what + " failed (error " + std::to_string(GetLastError()) + ")");
}

} // namespace

RawDocument::RawDocument(std::string printerName) : m_printerName(std::move(printerName)) {}

RawDocument::~RawDocument() {
    close();
}

bool RawDocument::isOpen() const {
    return m_handle && m_handle->valid();
}

void RawDocument::open() {
    // The handle stays in a local until StartDocPrinterW succeeds, so a failure destroys it and
    // m_handle stays empty.
    auto handle = std::make_unique<PrinterHandle>(m_printerName);
    if (!handle->valid())
        fail(Kind::notFound, m_printerName, "OpenPrinterW");

    const WideText documentName(kDocumentName);
    const WideText dataType("RAW");
    // Level 1 passed below matches this DOC_INFO_1W layout; the zero-filled block leaves any field
    // not set here empty.
    Scratch info(sizeof(DOC_INFO_1W));
    auto* document = static_cast<DOC_INFO_1W*>(info.data());
    document->pDocName = documentName.get();
    document->pOutputFile = nullptr;
    document->pDatatype = dataType.get();
    if (api().startDocPrinter(handle->get(), 1, static_cast<LPBYTE>(info.data())) == 0)
        fail(Kind::rawRefused, m_printerName, "StartDocPrinterW"); // the handle closes on the way out
    m_handle = std::move(handle);
    m_docStarted = true;
    api().startPagePrinter(m_handle->get());
}

void RawDocument::write(std::span<const std::uint8_t> bytes) {
    if (!isOpen())
        throw std::logic_error("Imprimante non ouverte");
    // The bytes are copied into a native heap block before the call; an empty write still
    // allocates one byte.
    Scratch copy(bytes.size());
    if (!bytes.empty())
        std::memcpy(copy.data(), bytes.data(), bytes.size());
    DWORD written = 0;
    const BOOL done = api().writePrinter(m_handle->get(), copy.data(), static_cast<DWORD>(bytes.size()), &written);
    // A partial write counts as a failure. The document stays open, so close or the destructor
    // still ends it.
    if (!done || written != bytes.size())
        fail(Kind::sendFailed, m_printerName,
             "WritePrinter of " + std::to_string(bytes.size()) + " bytes (" + std::to_string(written) + " written)");
}

void RawDocument::close() {
    if (!m_handle)
        return;
    // EndPage and EndDoc are sent only when StartDocPrinterW succeeded.
    if (m_docStarted) {
        api().endPagePrinter(m_handle->get());
        api().endDocPrinter(m_handle->get());
    }
    m_handle.reset();
    m_docStarted = false;
}

int printThroughDriver(const std::string& printerName, const RenderedTicket& ticket) {
    const DeviceContext dc(printerName);
    if (!dc.valid())
        fail(Kind::notFound, printerName, "CreateDCW");

    const WideText documentName(kDocumentName);
    Scratch docInfo(sizeof(DOCINFOW));
    auto* document = static_cast<DOCINFOW*>(docInfo.data());
    document->cbSize = sizeof(DOCINFOW);
    document->lpszDocName = documentName.get();
    if (api().startDoc(dc.get(), document) <= 0)
        fail(Kind::driverRefused, printerName, "StartDocW"); // the context is deleted on the way out, no EndDoc

    // HORZRES and VERTRES give the printable area in device pixels, which pageBands uses to cut
    // the image.
    const int deviceWidth = api().getDeviceCaps(dc.get(), HORZRES);
    const int deviceHeight = api().getDeviceCaps(dc.get(), VERTRES);
    MonochromeDib dib(ticket);
    // The packed rows are copied into a native block, and StretchDIBits reads them from there.
    Scratch bits(dib.bits().size());
    if (!dib.bits().empty())
        std::memcpy(bits.data(), dib.bits().data(), dib.bits().size());
    Scratch info(MonochromeDib::kInfoSize);

    const std::vector<PageBand> bands = pageBands(ticket.width, ticket.height, deviceWidth, deviceHeight);
    for (const PageBand& band : bands) {
        api().startPage(dc.get());
        // The header is rewritten for this band's row count and copied into the native info block,
        // so StretchDIBits sees the band's height and not the whole image.
        dib.describeRows(band.rows);
        std::memcpy(info.data(), dib.info().data(), MonochromeDib::kInfoSize);
        // The source starts at the band's first row, at firstRow × stride bytes (for example row
        // 1125 × 72 = byte 81000). That band is stretched over the full device width and the
        // band's scaled height.
        api().stretchDiBits(dc.get(), 0, 0, deviceWidth, band.destinationHeight, 0, 0, ticket.width, band.rows,
                            static_cast<const std::uint8_t*>(bits.data()) +
                                static_cast<std::size_t>(band.firstRow) * static_cast<std::size_t>(dib.stride()),
                            static_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
        api().endPage(dc.get());
    }
    // Reached only when no step threw.
    api().endDoc(dc.get());
    return static_cast<int>(bands.size());
}

void checkPrinter(const std::string& printerName) {
    const DeviceContext dc(printerName);
    if (!dc.valid())
        fail(Kind::notFound, printerName, "CreateDCW");
}

std::vector<InstalledPrinter> listPrinters() {
    DWORD needed = 0;
    DWORD returned = 0;
    // With no buffer, the first call only reports the size needed; its result is ignored. Level 2
    // matches the PRINTER_INFO_2W records read below.
    api().enumPrinters(kEnumLocalAndConnections, nullptr, 2, nullptr, 0, &needed, &returned);
    // No size needed means no printers, which returns an empty list rather than a failure.
    if (needed == 0)
        return {};
    Scratch buffer(needed);
    if (!api().enumPrinters(kEnumLocalAndConnections, nullptr, 2, static_cast<LPBYTE>(buffer.data()), needed, &needed,
                            &returned))
        fail(Kind::cannotList, "", "EnumPrintersW");

    const std::optional<std::string> defaultName = defaultPrinterName();
    std::vector<InstalledPrinter> printers;
    // The records' strings point into the buffer, so each is converted before the buffer is freed
    // on return.
    const auto* records = static_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        InstalledPrinter printer{toUtf8(records[i].pPrinterName), toUtf8(records[i].pDriverName),
                                 toUtf8(records[i].pPortName), false};
        // The default printer is matched by exact UTF-8 name; with no default printer, none is
        // marked.
        printer.isDefault = defaultName && printer.name == *defaultName;
        printers.push_back(std::move(printer));
    }
    return rankedPrinters(std::move(printers));
}

std::optional<std::string> defaultPrinterName() {
    // Room for 512 wide characters. The size is passed in characters and updated by the call, and
    // a name too long for it makes the call fail, giving nullopt.
    Scratch buffer(kDefaultNameCharacters * sizeof(wchar_t));
    DWORD size = kDefaultNameCharacters;
    if (!api().getDefaultPrinter(static_cast<wchar_t*>(buffer.data()), &size))
        return std::nullopt;
    return toUtf8(static_cast<const wchar_t*>(buffer.data()));
}

} // namespace brevalo::win
