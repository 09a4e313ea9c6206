#pragma once

#include "models/printer_config.h"
#include "screens/printer_setup.h"
#include "services/desk_settings.h"
#include "services/orders_controller.h"
#include "services/printing/printer_service.h"
#include "services/security_key_store.h"

#include <chrono>
#include <functional>
#include <optional>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevalo {

class IconButton;
class LabelledField;
class MessageBar;
class OtherDeskNotice;
class NoOverscrollScrollArea;
class PrinterCard;
class ScreenTitleBar;
class SwitchRow;
class ToggleSwitch;
class ShopInfo;

// What the settings screen works with; the defaults are the program's own.
struct SettingsServices {
    PrinterSetup printerSetup;
    // This screen's own printer service, for the connection check.
    PrinterService printerService = PrinterService();
    // Plays the new-order sound once, to its end.
    std::function<QCoro::Task<>()> playSound;
    std::chrono::milliseconds keyStoreLimit = SecurityKeyStore::kDefaultLimit;
    // The order desk, to say which desk of the shop prints its orders; none shows nothing of it.
    QPointer<OrdersController> desk = nullptr;
};

// Where the staff set the desk up: the shop link, the refresh interval, the switches, the
// screensaver delay, the language and the printer, with a try of the shop, the sound and the
// printer on the spot. Its settings take effect in four ways, kept apart: the shop URL, the key,
// the refresh interval and the screensaver delay are stored by Save; each switch is stored the
// moment it is flipped; the language is stored and applied the moment it is chosen; the printer is
// stored by the printer wizard, and only shown here.
class SettingsScreen : public QWidget {
    Q_OBJECT

public:
    using Services = SettingsServices;

    explicit SettingsScreen(Services services = {}, QWidget* parent = nullptr);

    // Whether the stores have answered and the fields show what they hold.
    bool isLoaded() const { return m_loaded; }

    // The operations behind the controls; each reports its own outcome and never throws.
    QCoro::Task<> save();
    // save, without waiting for it: the Save button and the Enter key in a field.
    void startSave();
    // Stores a switch the moment it is flipped.
    void store(const DeskSettings::Changes& changes);
    void setStartWithComputer(bool value);
    void setLanguage(const QString& code);
    QCoro::Task<> testShop();
    QCoro::Task<> testSound();
    QCoro::Task<> checkPrinter();
    QCoro::Task<> openWizard();

    // The controls, for the tests and the screenshots.
    QLineEdit* urlField() const;
    QLineEdit* keyField() const;
    QLineEdit* refreshField() const;
    QLineEdit* minutesField() const;
    QWidget* minutesRow() const;
    ToggleSwitch* autoPrintSwitch() const;
    ToggleSwitch* soundSwitch() const;
    ToggleSwitch* alarmSwitch() const;
    ToggleSwitch* repeatSoundSwitch() const;
    ToggleSwitch* screensaverSwitch() const;
    ToggleSwitch* startWithComputerSwitch() const;
    OtherDeskNotice* otherDeskNotice() const { return m_otherDesk; }
    QComboBox* languageList() const { return m_language; }
    QPushButton* saveButton() const { return m_save; }
    IconButton* shopTestButton() const { return m_shopTest; }
    IconButton* soundTestButton() const { return m_soundTest; }
    IconButton* printerCheckButton() const { return m_printerCheck; }
    IconButton* wizardButton() const { return m_wizard; }
    PrinterCard* printerCard() const { return m_printerCard; }
    MessageBar* messageBar() const { return m_messageBar; }
    std::optional<PrinterConfig> printer() const { return m_printer; }

    // The shop test's sentence for a shop that answered.
    static QString shopTestMessage(const ShopInfo& info);

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void retranslate();
    void showPrinter();
    void showMessage(const QString& text, bool error = false);

    Services m_services;
    bool m_loaded = false;
    // The credential store could not be read: the empty key field does not mean "no key".
    bool m_keyUnreadable = false;
    std::optional<PrinterConfig> m_printer;

    ScreenTitleBar* m_titleBar;
    NoOverscrollScrollArea* m_scroll;
    QLabel* m_shopHeading;
    LabelledField* m_url;
    LabelledField* m_key;
    LabelledField* m_refresh;
    IconButton* m_shopTest;
    SwitchRow* m_autoPrint;
    SwitchRow* m_alarm;
    OtherDeskNotice* m_otherDesk;
    SwitchRow* m_sound;
    SwitchRow* m_repeatSound;
    IconButton* m_soundTest;
    SwitchRow* m_screensaver;
    LabelledField* m_minutes;
    SwitchRow* m_startWithComputer;
    QLabel* m_languageLabel;
    QComboBox* m_language;
    QPushButton* m_save;
    QLabel* m_printerHeading;
    PrinterCard* m_printerCard;
    IconButton* m_wizard;
    IconButton* m_printerCheck;
    MessageBar* m_messageBar;
};

} // namespace brevalo
