/*
 * Writes small RF Space recordings and drives the main window for its tests. A recording's header
 * is patched field by field into a RIFF header, with the start and end times taken from Unix
 * seconds, and the samples follow the header. The window helpers replace any open main window with
 * a fresh hidden one, start a run with fixed parameters, and wait for that run to end.
 */
#include "MainWindowTestSupport.h"

#include "app/MainMenuBar.h"
#include "platform/CalendarDate.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

HeaderBytes& PutTime(HeaderBytes& h, int offset, int64_t unix)
{
    const CalendarDate d = CalendarDate::FromUnix(unix);
    return h.SystemTime(offset, d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second());
}

} // namespace

QString WriteRecording(const FixtureDir& dir, const QString& name, const RecordingSpec& spec)
{
    // Each 16-bit I/Q pair takes 4 bytes, so the default 5 × 4096 pairs make 81920 bytes of
    // samples.
    const uint64_t dataBytes = spec.pairs * 4;
    HeaderBytes h = RiffHeader(18, spec.rate, spec.rate * 4, spec.bits, 0, 3000);
    h.Id(38, "auxi").U32(42, 72);
    PutTime(h, 46, spec.startUnix);
    PutTime(h, 62, spec.startUnix + spec.seconds);
    h.U32(78, spec.centreHz).U32(90, spec.bandwidthHz).Id(118, "data").U32(122, spec.dataLength.value_or(uint32_t(dataBytes)));
    // The file length is 158 header bytes plus the sample bytes, so the default spec makes a file
    // of 82078 bytes.
    return dir.Write(name, h.bytes, qint64(158 + dataBytes));
}

QStringList ChannelsMenuTexts()
{
    QStringList texts;
    for (QAction* item : MainMenuBar::Shared().Child("ChannelsMenu")->actions())
        texts << item->text();
    return texts;
}

MainWindow* FreshMainWindow()
{
    // The old window is deleted first so that Instance() builds a new one instead of handing back
    // the old one.
    delete MainWindow::Existing();
    MainWindow* window = MainWindow::Instance();
    window->hide();
    return window;
}

bool WaitForRunEnd(MainWindow* window, int timeoutMs)
{
    return QTest::qWaitFor([&] { return !window->RunInProgress(); }, timeoutMs);
}

void StartRun(MainWindow* window, const QString& output, const QStringList& recordings, int64_t displayWidth,
              double freqWidthHz)
{
    window->StartProcessing(FileReference(output), recordings, displayWidth, freqWidthHz, 4096, true, true, false, {},
                            false, 1, 1, 1);
}
