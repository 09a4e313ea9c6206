/*
 * Turns the theme constants into the application's look. It builds a palette and a style sheet
 * whose {name} tokens are swapped for colour and size strings. apply installs the Fusion style,
 * that palette, the base font size and the sheet on the application. The remaining functions serve
 * single widgets: a font at a pixel size, a text colour set through the palette, and a style-sheet
 * property change that re-matches the sheet only when the value really changed.
 */
#include "components/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <utility>

namespace brevalo::theme {
namespace {

// #rrggbb, or rgba(...) when not opaque: the style sheet's colour forms.
QString css(QRgb rgb) {
    // QColor::name() gives lowercase #rrggbb without alpha, so it is used only for fully opaque
    // colours; kPrimary becomes #1565c0.
    if (qAlpha(rgb) == 255)
        return QColor(rgb).name();
    // The fourth value is the 0–255 alpha byte as it stands, the range the style sheet's rgba()
    // form reads.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(rgb))
        .arg(qGreen(rgb))
        .arg(qBlue(rgb))
        .arg(qAlpha(rgb));
}

QString css(const QColor& color) {
    return css(color.rgba());
}

// Sheet sizes are whole pixels: 34 becomes "34px".
QString px(int size) {
    return QStringLiteral("%1px").arg(size);
}

} // namespace

QColor withOpacity(QRgb rgb, double opacity) {
    // QColor built from a QRgb is made opaque, so any alpha byte in rgb plays no part; only
    // opacity sets it.
    QColor color(rgb);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QPalette palette() {
    QPalette p;
    const QColor surface(kSurface);
    const QColor onSurface(kOnSurface);
    // With no colour group given, each setColor fills the role in every group. Only the three text
    // roles at the end are then replaced for the disabled group.
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, QColor(kWhite));
    p.setColor(QPalette::AlternateBase, QColor(kBandGrey));
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::BrightText, QColor(kError));
    p.setColor(QPalette::Highlight, QColor(kPrimary));
    p.setColor(QPalette::HighlightedText, QColor(kOnPrimary));
    p.setColor(QPalette::Link, QColor(kPrimary));
    // Tooltips are inverted, a dark background with light text, matching the QToolTip rule of the
    // style sheet.
    p.setColor(QPalette::ToolTipBase, onSurface);
    p.setColor(QPalette::ToolTipText, surface);
    p.setColor(QPalette::PlaceholderText, QColor(kGrey));
    p.setColor(QPalette::Light, QColor(kWhite));
    p.setColor(QPalette::Midlight, QColor(kSurfaceVariant));
    p.setColor(QPalette::Mid, QColor(kOutline));
    p.setColor(QPalette::Dark, QColor(kGrey));
    p.setColor(QPalette::Shadow, QColor(kDarkGrey));
    // The on-surface colour at 38 % opacity, the same value the sheet's {disabledText} token
    // receives.
    const QColor disabledText = withOpacity(kOnSurface, kDisabledForegroundOpacity);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

QString styleSheet() {
    // Written with {name} tokens rather than %1…%n: a rule can be moved without renumbering.
    QString sheet = QStringLiteral(R"(
QToolTip { color: {surface}; background-color: {onSurface}; border: none; padding: 4px 8px; }

#splash { background-color: {primary}; }
#splashName { color: {white}; font-size: {splashNameSize}; font-weight: bold; }
#splashTagline { color: {taglineColour}; font-size: {splashTaglineSize}; }

#cardTime { color: {timeToPrint}; font-size: 24px; font-weight: 800; }
#cardTime[printed="true"] { color: {timePrinted}; }
#cardReference { color: {grey}; font-family: "DejaVu Sans Mono", "Courier New", monospace; font-size: 11px; }
#cardCustomer { font-size: 15px; font-weight: bold; }
#subText { color: {subTextGrey}; font-size: 12px; }
#cardPhone { color: {darkGrey}; font-size: 12px; font-weight: 600; }
#unlinkedNote { color: {lightGrey}; font-size: 11px; }

#paymentBadge { border-radius: {paymentRadius}; border: 1px solid {paidBorder}; background-color: {paidBackground}; }
#paymentBadge[status="due"] { border-color: {dueBorder}; background-color: {dueBackground}; }
#paymentPaidLabel { color: {paidText}; font-size: 12px; font-weight: bold; }
#paymentDueTitle { color: {dueText}; font-size: 11px; font-weight: bold; }
#paymentDueAmount { color: {dueText}; font-size: 15px; font-weight: 800; }
#paymentDuePaid { color: {dueText}; font-size: 11px; font-weight: normal; }

#productsHeader { background-color: {bandGrey}; }
#productsHeaderCell { color: {subTextGrey}; font-size: 11px; font-weight: 600; }
#productQuantity { font-weight: bold; }
#cardDivider { background-color: {dividerGrey}; }
#cardTotal { font-size: 16px; font-weight: 800; }
#cardPayment { color: {grey}; font-size: 13px; }
#stateLabel { color: {grey}; font-size: 13px; }

#settingsScreen, #printTestScreen, #aboutScreen, #licencesPage, #setupContent { background-color: {surface}; }
#setupCard, #printerCard { background-color: {white}; border: 1px solid {outline}; border-radius: 12px; }
#sectionHeading { font-size: 18px; font-weight: bold; color: {onSurface}; }
#fieldLabel { font-size: 14px; font-weight: 600; }
#helpLine, #rowSubtitle { color: {subTextGrey}; font-size: 12px; }
#rowTitle { font-size: 15px; font-weight: 600; }
QLineEdit#setupField, QPlainTextEdit#receiptText, QComboBox#languageList {
    background-color: {white}; border: 1px solid {outline}; border-radius: 6px; padding: 8px; }
QComboBox#languageList::drop-down { border: none; width: 32px; }
#backButton { background-color: transparent; border: none; border-radius: 20px; }
#backButton:hover { background-color: {onPrimaryHover}; }
#backButton:focus { border: 2px solid {white}; }
QLineEdit#setupField:focus, QPlainTextEdit#receiptText:focus, QComboBox#languageList:focus { border: 2px solid {primary}; }
#saveButton, #printButton { background-color: {primary}; color: {white}; font-size: 16px; font-weight: bold;
    border: none; border-radius: 24px; min-height: 48px; padding: 0 24px; }
#saveButton:pressed, #printButton:pressed { background-color: {primaryPressed}; }
#saveButton:focus, #printButton:focus { border: 3px solid {focusRing}; }
#printButton:disabled { background-color: {disabledFill}; color: {disabledText}; }
#outlinedButton { color: {primary}; background-color: transparent; border: 1px solid {outline};
    border-radius: 20px; min-height: 40px; padding: 0 16px; font-weight: 600; }
#outlinedButton:focus { border: 2px solid {primary}; }
#outlinedButton:disabled, #textButton:disabled { color: {disabledText}; }
#textButton { color: {primary}; background-color: transparent; border: none; border-radius: 20px;
    min-height: 40px; padding: 0 12px; font-weight: 600; }
#textButton:hover, #outlinedButton:hover { background-color: {hoverFill}; }
#textButton:focus { border: 2px solid {primary}; }
#aboutName { font-size: 24px; font-weight: bold; }
#aboutVersion { font-size: 14px; }
#aboutDescription { color: {darkGrey}; font-size: 14px; }
#legalText { font-size: 13px; color: {onSurface}; }
#legalText[trademark="true"] { font-style: italic; }
#publisherEntry { background-color: transparent; border: none; }
#publisherEntry:hover { background-color: {hoverFill}; }
#publisherEntry:focus { border: 2px solid {primary}; border-radius: 8px; }
#alarmSilenceButton { background-color: {white}; color: {alarmBand}; border: none; border-radius: 22px;
    padding: 0 20px; }
#alarmSilenceButton:focus { border: 3px solid {focusRing}; }
)");
    // Each name is a token without its braces. The sheet's rule braces never match a token,
    // because each is followed by a space or a newline, while a token is a bare name between
    // braces. A token with no entry here would stay in the sheet as literal text.
    const std::pair<const char*, QString> tokens[] = {
        {"surface", css(kSurface)},
        {"onSurface", css(kOnSurface)},
        {"primary", css(kPrimary)},
        {"white", css(kWhite)},
        {"alarmBand", css(kAlarmBand)},
        {"splashNameSize", px(kSplashNameSize)},
        {"splashTaglineSize", px(kSplashTaglineSize)},
        {"taglineColour", css(withOpacity(kWhite, kSplashTaglineOpacity))},
        {"timeToPrint", css(kTimeToPrint)},
        {"timePrinted", css(kTimePrinted)},
        {"grey", css(kGrey)},
        {"subTextGrey", css(kSubTextGrey)},
        {"darkGrey", css(kDarkGrey)},
        {"lightGrey", css(kLightGrey)},
        {"paymentRadius", px(kPaymentBadgeRadius)},
        {"paidBorder", css(kPaidBorder)},
        {"paidBackground", css(kPaidBackground)},
        {"paidText", css(kPaidText)},
        {"dueBorder", css(kDueBorder)},
        {"dueBackground", css(kDueBackground)},
        {"dueText", css(kDueText)},
        {"bandGrey", css(kBandGrey)},
        {"dividerGrey", css(kDividerGrey)},
        {"outline", css(kOutline)},
        {"onPrimaryHover", css(withOpacity(kWhite, 0.16))},
        {"primaryPressed", css(QColor(kPrimary).darker(120))},
        {"focusRing", css(withOpacity(kPrimary, 0.45))},
        {"hoverFill", css(withOpacity(kPrimary, 0.08))},
        {"disabledFill", css(withOpacity(kOnSurface, kDisabledBackgroundOpacity))},
        {"disabledText", css(withOpacity(kOnSurface, kDisabledForegroundOpacity))},
    };
    // replace covers every occurrence: the {primary} entry turns each {primary} in the sheet into
    // #1565c0, across all the rules that use it.
    for (const auto& [name, value] : tokens)
        sheet.replace(QStringLiteral("{%1}").arg(QLatin1StringView(name)), value);
    return sheet;
}

void apply(QApplication& app) {
    // Qt resets the application palette when the style changes, so the style goes first and the
    // palette after it.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(palette());
    // Only the pixel size changes; the family and other settings of the current application font
    // are kept.
    QFont font = app.font();
    font.setPixelSize(kBaseFontSize);
    app.setFont(font);
    // Rules that set no font-size leave the base pixel size set just above in force.
    app.setStyleSheet(styleSheet());
}

QFont pixelFont(const QWidget* widget, int size, bool bold) {
    // Starts from the widget's own font so its family carries over; setPixelSize replaces any
    // point size the font had.
    QFont font = widget->font();
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Only WindowText changes, the role labels draw their text with; the other roles keep the
    // widget's current palette.
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setStyleProperty(QWidget* widget, const char* name, const QVariant& value) {
    // An unchanged value returns at once, so calling this on every refresh causes no re-polish.
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    // A widget not yet polished is matched with the property when it is; polishing it here would
    // only match the whole style sheet once more for each of a new card's properties.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    // Unpolish then polish makes the style match the sheet again against the new value; update()
    // repaints with the result.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace brevalo::theme
