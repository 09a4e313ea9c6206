#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRgb>
#include <QString>
#include <QVariant>

class QApplication;
class QWidget;

// The design's colours and sizes, in one place. Widgets name these constants; the application style
// sheet (styleSheet()) is built from them too, so a colour changes here and nowhere else.
// Sizes are logical pixels; font sizes are pixel sizes.
namespace brevalo::theme {

// Colour scheme seed: a strong blue, also the splash background and the title bar.
inline constexpr QRgb kPrimary = 0xFF1565C0;
inline constexpr QRgb kOnPrimary = 0xFFFFFFFF;
inline constexpr QRgb kSurface = 0xFFFDFBFF;
inline constexpr QRgb kOnSurface = 0xFF1A1C1E;
inline constexpr QRgb kSurfaceVariant = 0xFFE0E2EC;
inline constexpr QRgb kOutline = 0xFFC4C6D0;
inline constexpr QRgb kError = 0xFFBA1A1A;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
// Disabled controls: the text colour at 38 % over a 12 % fill, as the design system draws them.
inline constexpr double kDisabledForegroundOpacity = 0.38;
inline constexpr double kDisabledBackgroundOpacity = 0.12;

// Greys shared by many details.
inline constexpr QRgb kGrey = 0xFF757575;
inline constexpr QRgb kSubTextGrey = 0xFF616161;
inline constexpr QRgb kLightGrey = 0xFF9E9E9E;
inline constexpr QRgb kDarkGrey = 0xFF424242;
inline constexpr QRgb kBandGrey = 0xFFF5F5F5;
inline constexpr QRgb kDividerGrey = 0xFFE0E0E0;

// Order card: green marks an order still to print, grey one already printed.
inline constexpr QRgb kStripePrinted = 0xFFBDBDBD;
inline constexpr QRgb kStripeToPrint = 0xFF66BB6A;
inline constexpr QRgb kHeaderPrinted = kBandGrey;
inline constexpr QRgb kHeaderToPrint = 0xFFE8F5E9;
inline constexpr QRgb kTimePrinted = kGrey;
inline constexpr QRgb kTimeToPrint = 0xFF2E7D32;
inline constexpr QRgb kReadyNotSent = 0xFFE65100;
inline constexpr QRgb kReadySent = 0xFF388E3C;
inline constexpr QRgb kCall = 0xFF2E7D32;
inline constexpr QRgb kSms = 0xFF6A1B9A;
inline constexpr QRgb kPaidText = 0xFF2E7D32;
inline constexpr QRgb kPaidBackground = 0xFFE8F5E9;
inline constexpr QRgb kPaidBorder = 0xFF66BB6A;
inline constexpr QRgb kDueText = 0xFFC62828;
inline constexpr QRgb kDueBackground = 0xFFFFEBEE;
inline constexpr QRgb kDueBorder = 0xFFEF9A9A;
// What a state colour that cannot be read from the shop's text shows.
inline constexpr QRgb kUnreadableStateColor = kGrey;

inline constexpr int kCardRadius = 10;
inline constexpr int kCardStripeWidth = 5;
inline constexpr double kCardPrintedCollapsedOpacity = 0.8;
inline constexpr double kCardOutlineOpacity = 0.08;
inline constexpr int kCardPadding = 10;
inline constexpr int kCardColumnSpacing = 10;
inline constexpr int kTimeColumnWidth = 66;
inline constexpr int kActionColumnWidth = 118;
inline constexpr int kActionSpacing = 6;
inline constexpr int kCustomerLineSpacing = 3;
inline constexpr int kChevronSize = 26;
inline constexpr int kCardIconSize = 16;
inline constexpr int kPaymentIconSize = 14;
inline constexpr int kPaymentBadgeRadius = 5;
inline constexpr int kPaymentBadgePadding = 6;
inline constexpr int kStateBadgeRadius = 10;
inline constexpr int kStateBadgePaddingH = 8;
inline constexpr int kStateBadgePaddingV = 4;
inline constexpr int kStateBadgeFontSize = 11;
inline constexpr int kStatusDotSize = 10;
inline constexpr int kBodyRowSpacing = 8;
inline constexpr int kTableCellPadding = 6;

// The compact button of the order card.
inline constexpr int kCompactButtonMinHeight = 34;
inline constexpr int kCompactButtonPaddingH = 8;
inline constexpr int kCompactButtonIconGap = 6;
inline constexpr int kCompactButtonFontSize = 13;
inline constexpr int kProgressRingSize = 14;
inline constexpr int kProgressRingStroke = 2;

// Splash.
inline constexpr int kSplashLogoSize = 288;
inline constexpr int kSplashColumnBelowCentre = 86;
inline constexpr int kSplashSideMargin = 16;
inline constexpr int kSplashNameSize = 34;
inline constexpr double kSplashNameLetterSpacing = 0.5;
inline constexpr int kSplashNameGap = 6;
inline constexpr int kSplashTaglineSize = 15;
inline constexpr double kSplashTaglineOpacity = 0.7;

// Screensaver block.
inline constexpr double kScreensaverLogoRatio = 0.42;
inline constexpr int kScreensaverLogoGap = 6;
inline constexpr double kScreensaverSignatureRatio = 0.045;
inline constexpr double kScreensaverSignatureLetterSpacing = 0.6;
inline constexpr double kScreensaverSignatureOpacity = 0.55;
inline constexpr double kScreensaverLineGapRatio = 0.06;
inline constexpr double kScreensaverReadyRatio = 0.08;
inline constexpr double kScreensaverReadyLetterSpacing = 1.2;
inline constexpr double kScreensaverReadyOpacity = 0.92;

// Dashboard: title bar, banners, transient messages and the body around the cards.
inline constexpr QRgb kTitleBar = kPrimary;
inline constexpr double kTitleDateOpacity = 0.8;
inline constexpr QRgb kBannerDayChange = 0xFF1565C0;
inline constexpr QRgb kBannerClosedToday = 0xFFC62828;
inline constexpr QRgb kBannerShopError = 0xFFC62828;
inline constexpr QRgb kBannerNoPrinter = 0xFF455A64;
inline constexpr QRgb kBannerPrintError = 0xFFE65100;
// The alarm band: darker than the error banners under it, so that it reads as the one to act on.
inline constexpr QRgb kAlarmBand = 0xFFB71C1C;
inline constexpr int kAlarmIconSize = 32;
inline constexpr int kAlarmButtonHeight = 44;
// The already-sent question's icon and the closing question's icon and confirming button.
inline constexpr QRgb kAlreadySentIcon = 0xFF388E3C;
inline constexpr QRgb kCloseToday = 0xFFC62828;
inline constexpr QRgb kMessageBar = kOnSurface;
inline constexpr QRgb kMessageBarError = kError;
inline constexpr int kBodyGap = 10;
inline constexpr int kBodyBottomSpace = 120;

// Status bar: open or closed today, counters, printer health, automatic printing off.
inline constexpr QRgb kStatusBarBackground = kWhite;
inline constexpr QRgb kStatusBarLine = 0xFFDDDDDD;
inline constexpr QRgb kOpenToday = 0xFF43A047;
inline constexpr QRgb kClosedToday = 0xFFE53935;
inline constexpr QRgb kToPrintCount = 0xFF2E7D32;
inline constexpr QRgb kNearBlack = 0xFF212121;
inline constexpr QRgb kPrinterHealthy = 0xFF2E7D32;
inline constexpr QRgb kPrinterWarning = 0xFFE65100;
inline constexpr QRgb kNoPrinter = 0xFFF44336;
inline constexpr QRgb kAutoPrintOff = 0xFFE65100;
inline constexpr int kPrinterNameMaxWidth = 170;

// Side menu of the dashboard: a white panel under a blue header, over a darkened backdrop.
inline constexpr QRgb kMenuHeader = kPrimary;
inline constexpr QRgb kMenuSurface = kWhite;
inline constexpr QRgb kMenuIcon = kSubTextGrey;
inline constexpr double kMenuScrimOpacity = 0.54;
inline constexpr double kMenuShopNameOpacity = 0.7;
inline constexpr int kMenuWidth = 304;
inline constexpr int kMenuHeaderHeight = 140;
inline constexpr int kMenuPadding = 16;
inline constexpr int kMenuBrandSize = 20;
inline constexpr int kMenuShopNameSize = 13;
inline constexpr int kMenuEntrySize = 15;
inline constexpr int kMenuSubtitleSize = 13;
inline constexpr int kMenuRightsSize = 11;
inline constexpr int kMenuEntryHeight = 52;
inline constexpr int kMenuEntryTwoLineHeight = 64;
inline constexpr int kMenuIconSize = 24;
inline constexpr int kMenuIconGap = 24;
inline constexpr int kMenuLineGap = 2;

// Printer wizard
inline constexpr QRgb kWizardCard = kWhite;
inline constexpr QRgb kWizardCardBorder = kOutline;
inline constexpr QRgb kWizardCurrentPrinter = 0xFFE3F2FD;
inline constexpr QRgb kWizardErrorCard = 0xFFFFEBEE;
inline constexpr QRgb kWizardErrorIcon = 0xFFD32F2F;
inline constexpr QRgb kWizardAdvice = 0xFFFFF8E1;
inline constexpr QRgb kWizardChosenAnswer = 0xFFFFE0B2;
inline constexpr QRgb kWizardSuccess = 0xFF2E7D32;
inline constexpr QRgb kWizardWarning = 0xFFEF6C00;
inline constexpr int kWizardCardRadius = 12;
inline constexpr int kWizardCardPadding = 14;
inline constexpr int kWizardCardIcon = 36;
inline constexpr int kWizardMargin = 16;
inline constexpr int kWizardGap = 12;
inline constexpr int kWizardTitleSize = 20;
inline constexpr int kWizardSubTitleSize = 16;
inline constexpr int kWizardHintSize = 13;
inline constexpr int kWizardProgressHeight = 4;
inline constexpr int kWizardSpinner = 48;

// Pull-to-refresh: a ring in a white disc pulled down from the top of the list.
inline constexpr int kPullDiscSize = 40;
inline constexpr int kPullRingSize = 22;
inline constexpr qreal kPullRingStroke = 2.5;
inline constexpr double kPullRingMaxFraction = 0.8;
inline constexpr double kPullDiscOutlineOpacity = 0.12;

// The circular indicator of a body still loading.
inline constexpr int kLoadingRingSize = 36;
inline constexpr qreal kLoadingRingStroke = 4;

// Font sizes of the texts the style sheet does not reach (painted by the widget itself).
inline constexpr int kBaseFontSize = 14;

// The colour scheme generated from kPrimary, for the whole application.
QPalette palette();
// The one application style sheet.
QString styleSheet();
// Fusion style, the palette, the base font and the style sheet, on the whole application.
void apply(QApplication& app);

// A colour with the given opacity (0 to 1).
QColor withOpacity(QRgb rgb, double opacity);

// The widget's font at a size in pixels, and its text colour, for the texts the style sheet does
// not reach.
QFont pixelFont(const QWidget* widget, int size, bool bold = false);
void setTextColor(QWidget* widget, const QColor& color);

// Sets a property the style sheet selects on and re-polishes the widget when the value changed,
// since the style sheet is only matched again on polish.
void setStyleProperty(QWidget* widget, const char* name, const QVariant& value);

} // namespace brevalo::theme
