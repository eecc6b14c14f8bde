// The once-a-second drain of the signal library's log into the debug sink.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "karvel/karvel.h"
#include "processing/KarvelLibrary.h"

#include <algorithm>
#include <vector>

void MainWindow::Timer1_Action() { ClearSyslogText(); }

void MainWindow::ClearSyslogText()
{
    std::vector<char> buffer(KARVEL_LOG_BUFFER_BYTES);
    const int64_t reported = KarvelLibrary::Shared().get_syslog_text(buffer.data(), int64_t(buffer.size()));
    if (reported <= 0)
        return;
    // Never more than the buffer holds, whatever the library reports.
    const auto count = qsizetype(std::min<int64_t>(reported, int64_t(buffer.size())));
    App::WriteDebugMessage(QString::fromUtf8(buffer.data(), count));
}
