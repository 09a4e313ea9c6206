#pragma once

#include <QColor>
#include <QPixmap>

// The program's icons, drawn here rather than taken from a platform icon theme, which Windows
// does not have. Each is designed on a 24-unit grid and drawn at any size in one colour.
namespace brevalo::icons {

enum class Icon {
    Printer,
    PrinterOff,
    Mail,
    MailRead,
    Phone,
    Sms,
    CheckCircle,
    ChevronUp,
    ChevronDown,
    // Dashboard
    Calendar,
    Today,
    Refresh,
    Menu,
    Clock,
    Pause,
    Store,
    Block,
    CloudOff,
    Inbox,
    Settings,
    Info,
    // Set-up screens
    ArrowBack,
    Speaker,
    Wand,
    Signal,
    Building,
    Globe,
    OpenInNew,
    Document,
    Receipt,
    // Printer wizard
    ChevronRight,
    Computer,
    Network,
    Bluetooth,
    BluetoothSettings,
    ReceiptLong,
    ReceiptShort,
    Warning,
    Error,
    Check,
};

// The icon at size × size logical pixels, for a screen of the given pixel ratio.
QPixmap pixmap(Icon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace brevalo::icons
