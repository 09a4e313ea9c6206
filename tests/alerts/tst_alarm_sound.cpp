// The alarm as it is heard: the order desk plays it through a PulseAudio null sink
// (tests/support_audio/with-pulseaudio) while the printer is off, and this test listens to the
// sink's monitor and tells the alarm's two tones from the chime's rising three.

#include "support/desk_fixture.h"
#include "support/task_outcome.h"
#include "support/wait_until.h"
#include "support_printer/virtual_printer_process.h"

#include <cmath>
#include <numbers>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 8000;
// 50 ms windows: several periods of the lowest tone, shorter than the shortest note.
constexpr int kWindow = kRate / 20;
// Quieter windows are the sink's silence.
constexpr double kSoundLevel = 1000;

// The tones of the sounds compiled into the desk (assets/sounds/README.md).
constexpr double kAlarmTones[] = {554, 740};
constexpr double kChimeTones[] = {880, 1320, 1760};

// Goertzel's power of one frequency in a window of samples.
double powerAt(const qint16* samples, int count, double frequency) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / kRate);
    double previous = 0, beforePrevious = 0;
    for (int i = 0; i < count; ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

// How many windows of the recording each sound's tones lead.
struct Heard {
    int alarm = 0;
    int chime = 0;
};

Heard listen(const QByteArray& pcm) {
    Heard heard;
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    for (qsizetype start = 0; start + kWindow <= count; start += kWindow) {
        double energy = 0;
        for (int i = 0; i < kWindow; ++i)
            energy += double(samples[start + i]) * samples[start + i];
        if (std::sqrt(energy / kWindow) < kSoundLevel)
            continue;
        double alarm = 0, chime = 0;
        for (const double tone : kAlarmTones)
            alarm = std::max(alarm, powerAt(samples + start, kWindow, tone));
        for (const double tone : kChimeTones)
            chime = std::max(chime, powerAt(samples + start, kWindow, tone));
        ++(alarm > chime ? heard.alarm : heard.chime);
    }
    return heard;
}

// The null sink's monitor, recorded from the start as 16-bit mono samples at kRate.
class Recorder {
public:
    bool start() {
        m_parec.setProgram(QStringLiteral("parec"));
        m_parec.setArguments({QStringLiteral("-d"), QStringLiteral("null.monitor"), QStringLiteral("--format=s16le"),
                              QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
                              QStringLiteral("--latency-msec=50")});
        m_parec.start();
        return m_parec.waitForStarted();
    }
    ~Recorder() {
        m_parec.kill();
        m_parec.waitForFinished();
    }

    // Where the recording stands now.
    qsizetype mark() {
        m_recorded += m_parec.readAllStandardOutput();
        return m_recorded.size();
    }
    // What the sink played during `duration` from `from`, once it has all been recorded.
    QByteArray since(qsizetype from, std::chrono::milliseconds duration) {
        const qsizetype bytes = qsizetype(duration.count()) * kRate / 1000 * 2;
        waitUntil(
            [&] {
                m_recorded += m_parec.readAllStandardOutput();
                return m_recorded.size() >= from + bytes;
            },
            duration + 10s);
        return m_recorded.mid(from, bytes);
    }

private:
    QProcess m_parec;
    QByteArray m_recorded;
};

QString describe(const Heard& heard) {
    return QStringLiteral("alarm %1 windows, chime %2").arg(heard.alarm).arg(heard.chime);
}

} // namespace

class AlarmSoundTest : public DeskTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(),
                 "no audio output: run through tests/support_audio/with-pulseaudio");
        DeskTest::initTestCase();
    }

    void alarmRepeatsWhileThePrinterIsOffAndStopsOnceTheTicketPrints() {
        VirtualPrinterProcess printer;
        QVERIFY2(printer.start(), qPrintable(printer.errorString()));
        QVERIFY(printer.setFault(QStringLiteral("refuse")));
        m_shop->addOrders({todayOrder(1)});
        // The new-order chime off, so that what is heard is the alarm alone.
        writePreferences(shopPreferences(*m_shop, {{DeskSettings::kSoundKey, false}}),
                         networkPrinter(printer.port()));
        Recorder recorder;
        QVERIFY(recorder.start());

        OrdersControllerDependencies dependencies = testDependencies(m_clock, m_sounds);
        dependencies.playAlarm = &playAlarmSound;
        dependencies.playNewOrder = &playNewOrderChime;
        m_desk = std::make_unique<OrdersController>(std::move(dependencies));
        qsizetype from = recorder.mark();
        const auto started = follow(m_desk->init());
        QTRY_VERIFY_WITH_TIMEOUT(started->done, kWaitMs);
        settle();
        QVERIFY(m_desk->alarm().raised());
        Heard heard = listen(recorder.since(from, 3s));
        QVERIFY2(heard.alarm >= 15 && heard.chime <= 2, qPrintable(describe(heard)));

        // Half a minute on, the printer still off: again.
        from = recorder.mark();
        m_clock->advance(30s);
        settle();
        heard = listen(recorder.since(from, 3s));
        QVERIFY2(heard.alarm >= 15 && heard.chime <= 2, qPrintable(describe(heard)));

        // The printer back, the ticket printed: silence from then on, once the last alarm has ended.
        QVERIFY(printer.setFault(QStringLiteral("none")));
        refreshNow();
        settle();
        QVERIFY(printer.waitForJobs(1));
        QVERIFY(!m_desk->alarm().raised());
        recorder.since(recorder.mark(), 2s);
        from = recorder.mark();
        m_clock->advance(30s);
        settle();
        heard = listen(recorder.since(from, 3s));
        QVERIFY2(heard.alarm == 0 && heard.chime == 0, qPrintable(describe(heard)));

        // And the chime is not taken for the alarm.
        from = recorder.mark();
        const auto chime = follow(playNewOrderChime());
        heard = listen(recorder.since(from, 2s));
        QTRY_VERIFY_WITH_TIMEOUT(chime->done, kWaitMs);
        QVERIFY2(heard.chime >= 5 && heard.alarm <= 1, qPrintable(describe(heard)));
    }
};

QTEST_MAIN(AlarmSoundTest)
#include "tst_alarm_sound.moc"
