#pragma once

// The Windows printing layer: Qt-free, built with mingw-w64 for the Windows desk and for its test
// program run under Wine. winspool.drv and gdi32.dll are looked up by name on first use, so that the
// program starts on a Windows that lacks them and fails only when printing.

#include <windows.h>

#include <cstddef>
#include <string>

namespace brevalo::win {

// The spooler and GDI functions this layer calls, each looked up once.
struct Api {
    BOOL(WINAPI* openPrinter)(LPWSTR, LPHANDLE, LPVOID) = nullptr;
    DWORD(WINAPI* startDocPrinter)(HANDLE, DWORD, LPBYTE) = nullptr;
    BOOL(WINAPI* startPagePrinter)(HANDLE) = nullptr;
    BOOL(WINAPI* writePrinter)(HANDLE, LPVOID, DWORD, LPDWORD) = nullptr;
    BOOL(WINAPI* endPagePrinter)(HANDLE) = nullptr;
    BOOL(WINAPI* endDocPrinter)(HANDLE) = nullptr;
    BOOL(WINAPI* closePrinter)(HANDLE) = nullptr;
    BOOL(WINAPI* enumPrinters)(DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD) = nullptr;
    BOOL(WINAPI* getDefaultPrinter)(LPWSTR, LPDWORD) = nullptr;
    HDC(WINAPI* createDc)(LPCWSTR, LPCWSTR, LPCWSTR, const void*) = nullptr;
    int(WINAPI* startDoc)(HDC, const DOCINFOW*) = nullptr;
    int(WINAPI* startPage)(HDC) = nullptr;
    int(WINAPI* endPage)(HDC) = nullptr;
    int(WINAPI* endDoc)(HDC) = nullptr;
    BOOL(WINAPI* deleteDc)(HDC) = nullptr;
    int(WINAPI* getDeviceCaps)(HDC, int) = nullptr;
    int(WINAPI* stretchDiBits)(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT,
                               DWORD) = nullptr;
};

// The functions, looked up on the first call; throws std::runtime_error naming what is missing.
const Api& api();

// Spooler handles, device contexts and scratch blocks this layer holds right now: 0 between
// operations, whatever way they ended.
long heldResources();

// Native memory for one operation, zero-filled, given back when the block goes out of scope.
class Scratch {
public:
    explicit Scratch(std::size_t bytes);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    void* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void* m_data;
    std::size_t m_size;
};

// A zero-terminated UTF-16 copy of a UTF-8 text, in scratch memory.
class WideText {
public:
    explicit WideText(const std::string& utf8);
    wchar_t* get() const { return static_cast<wchar_t*>(m_scratch.data()); }

private:
    static std::size_t characters(const std::string& utf8);
    Scratch m_scratch;
};

std::string toUtf8(const wchar_t* text);

// A spooler printer handle, closed when it goes out of scope unless released.
class PrinterHandle {
public:
    // An invalid handle when OpenPrinterW fails.
    explicit PrinterHandle(const std::string& printerName);
    ~PrinterHandle();
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;

    bool valid() const { return m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    void close();

private:
    HANDLE m_handle = nullptr;
};

// A printer's device context, deleted when it goes out of scope.
class DeviceContext {
public:
    // An invalid context when CreateDCW fails.
    explicit DeviceContext(const std::string& printerName);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    bool valid() const { return m_dc != nullptr; }
    HDC get() const { return m_dc; }

private:
    HDC m_dc = nullptr;
};

} // namespace brevalo::win
