#pragma once

#include "support/desk_fixture.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <QApplication>
#include <QTest>

namespace brevalo {

// What the dashboard tests start from: preferences in a temporary folder and the program's theme for
// the whole run; for each test, English, a demo shop of its own, a manual clock at the test day's
// start and no preferences.
class DashboardTestBase : public QObject {
protected:
    void prepareRun() {
        static QTemporaryDir folder;
        QVERIFY(folder.isValid());
        useTemporaryPreferences(folder);
        theme::apply(*qApp);
    }

    void prepareTest() {
        Language::apply(QStringLiteral("en"));
        m_shop = std::make_unique<DemoShopProcess>(shopArguments());
        QVERIFY(m_shop->start());
        m_clock = std::make_shared<ManualClock>(testStart());
        m_sounds = std::make_shared<int>(0);
        writePreferences({});
    }

    // After the test's own dashboard is gone.
    void endTest() {
        m_shop.reset();
        Language::apply(QStringLiteral("en"));
    }

    std::unique_ptr<DemoShopProcess> m_shop;
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<int> m_sounds;
};

} // namespace brevalo
