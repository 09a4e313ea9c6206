/*
 * Looks up the spooler and GDI functions by name once. It also wraps printer handles, device
 * contexts and heap blocks in owners that free them when they go out of scope. Each owner adds to
 * s_held when it acquires its resource and subtracts when it frees it, and heldResources reports
 * that count. WideText and toUtf8 convert between the UTF-8 used elsewhere and the UTF-16 these
 * functions take.
 */
#include "services/printing/windows/win_api.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace brevalo::win {
namespace {

std::atomic<long> s_held{0};

template <typename Function> void lookUp(HMODULE library, const char* libraryName, const char* name, Function& slot) {
    // A library that failed to load gives the same "no X in Y" error as a missing function.
    FARPROC address = library ? GetProcAddress(library, name) : nullptr;
    if (!address)
        throw std::runtime_error(std::string("no ") + name + " in " + libraryName);
    // The slot's declared type must match the real function's signature; nothing here checks it.
    slot = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

Api loadApi() {
    HMODULE spooler = LoadLibraryW(L"winspool.drv");
    HMODULE gdi = LoadLibraryW(L"gdi32.dll");
    Api loaded;
    lookUp(spooler, "winspool.drv", "OpenPrinterW", loaded.openPrinter);
    lookUp(spooler, "winspool.drv", "StartDocPrinterW", loaded.startDocPrinter);
    lookUp(spooler, "winspool.drv", "StartPagePrinter", loaded.startPagePrinter);
    lookUp(spooler, "winspool.drv", "WritePrinter", loaded.writePrinter);
    lookUp(spooler, "winspool.drv", "EndPagePrinter", loaded.endPagePrinter);
    lookUp(spooler, "winspool.drv", "EndDocPrinter", loaded.endDocPrinter);
    lookUp(spooler, "winspool.drv", "ClosePrinter", loaded.closePrinter);
    lookUp(spooler, "winspool.drv", "EnumPrintersW", loaded.enumPrinters);
    lookUp(spooler, "winspool.drv", "GetDefaultPrinterW", loaded.getDefaultPrinter);
    lookUp(gdi, "gdi32.dll", "CreateDCW", loaded.createDc);
    lookUp(gdi, "gdi32.dll", "StartDocW", loaded.startDoc);
    lookUp(gdi, "gdi32.dll", "StartPage", loaded.startPage);
    lookUp(gdi, "gdi32.dll", "EndPage", loaded.endPage);
    lookUp(gdi, "gdi32.dll", "EndDoc", loaded.endDoc);
    lookUp(gdi, "gdi32.dll", "DeleteDC", loaded.deleteDc);
    lookUp(gdi, "gdi32.dll", "GetDeviceCaps", loaded.getDeviceCaps);
    lookUp(gdi, "gdi32.dll", "StretchDIBits", loaded.stretchDiBits);
    return loaded;
}

} // namespace

const Api& api() {
    // A function-local static is set up once, and that setup is thread-safe. If loadApi throws,
    // the next call tries again.
    static const Api s_api = loadApi();
    return s_api;
}

long heldResources() {
    return s_held.load();
}

Scratch::Scratch(std::size_t bytes)
    : m_data(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes == 0 ? 1 : bytes)), m_size(bytes) {
    if (!m_data)
        throw std::bad_alloc();
    // The count goes up only after allocation succeeds, so a throw leaves it unchanged.
    ++s_held;
}

Scratch::~Scratch() {
    HeapFree(GetProcessHeap(), 0, m_data);
    --s_held;
}

std::size_t WideText::characters(const std::string& utf8) {
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // One extra character for the terminating zero: "abc" needs 3 characters, so 4 are reserved.
    // Empty or unconvertible text still gets that one.
    return static_cast<std::size_t>(needed > 0 ? needed : 0) + 1;
}

WideText::WideText(const std::string& utf8) : m_scratch(characters(utf8) * sizeof(wchar_t)) {
    // The block is zero-filled and one character longer than the converted text, so the terminator
    // is already in place. The limit leaves that last character alone.
    if (!utf8.empty())
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), get(),
                            static_cast<int>(m_scratch.size() / sizeof(wchar_t)) - 1);
}

std::string toUtf8(const wchar_t* text) {
    if (!text)
        return {};
    // A length of -1 makes the count include the terminating zero.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 means the conversion failed, and 1 means the text holds only the terminator; both give an
    // empty string.
    if (bytes <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
    // Drops the terminator that the count included.
    utf8.resize(static_cast<std::size_t>(bytes) - 1);
    return utf8;
}

PrinterHandle::PrinterHandle(const std::string& printerName) {
    const WideText name(printerName);
    HANDLE handle = nullptr;
    // The call must succeed and also return a non-null handle before the handle is owned and
    // counted.
    if (api().openPrinter(name.get(), &handle, nullptr) && handle) {
        m_handle = handle;
        ++s_held;
    }
}

PrinterHandle::~PrinterHandle() {
    close();
}

void PrinterHandle::close() {
    if (!m_handle)
        return;
    api().closePrinter(m_handle);
    // Clearing the handle makes a second close, and the destructor, do nothing.
    m_handle = nullptr;
    --s_held;
}

DeviceContext::DeviceContext(const std::string& printerName) {
    const WideText name(printerName);
    m_dc = api().createDc(nullptr, name.get(), nullptr, nullptr);
    if (m_dc)
        ++s_held;
}

DeviceContext::~DeviceContext() {
    if (!m_dc)
        return;
    api().deleteDc(m_dc);
    --s_held;
}

} // namespace brevalo::win
