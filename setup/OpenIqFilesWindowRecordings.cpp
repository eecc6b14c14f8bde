// The setup dialog's recording list: batches added in start-time order, the rows, the first
// recording's band and rate, the list's span, the channel-mix check and the rate estimate.
#include "setup/OpenIqFilesWindow.h"

#include "app/App.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "recording/RecordingFileClass.h"
#include "setup/ListColumns.h"
#include "setup/SetupRules.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {

App& TheApp()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("The recording list needs the application object");
    return *app;
}

constexpr uint64_t kLargeFileBytes = 4294967295; // a file above this is 4 GiB or more

} // namespace

void OpenIqFilesWindow::AddFilesPushButton_Action()
{
    const QStringList chosen = chooseRecordings ? chooseRecordings() : QStringList();
    if (chosen.isEmpty())
        return;

    largerThan2GB = std::any_of(chosen.begin(), chosen.end(),
                                [](const QString& path) { return FileReference(path).Length() > kLargeFileBytes; });
    // A file no reader takes is left out: listed, it would be read again, with its messages, at
    // every change of the list. A file listed twice would run twice, its lines going back in
    // time. The readers' messages about the files left out go into the one message naming them.
    std::vector<LeftOutFile> leftOut;
    const auto batch = ReadListedBatch(chosen, TheApp().RecordingSettingsSnapshot(), ReaderMessages::Hold);
    for (const ListedRecording& e : NewToTheList(batch, filesToOpen, true, leftOut)) {
        for (const QString& message : e.messages)
            ShowMessage(message);
        filesToOpen.push_back(e.file);
        fileTimestamps.push_back(e.start);
        fileSeconds.push_back(e.seconds);
        std::this_thread::yield();
    }
    UpdateFileList();
    if (!leftOut.empty())
        ShowMessage(LeftOutMessage(leftOut));
}

void OpenIqFilesWindow::clearFilesPushButton_Action()
{
    filesToOpen.clear();
    fileTimestamps.clear();
    fileSeconds.clear();
    UpdateFileList();
}

bool OpenIqFilesWindow::filesListbox_SortColumn(int64_t)
{
    // The rows keep the list's order.
    return true;
}

void OpenIqFilesWindow::UpdateFileList()
{
    App& app = TheApp();
    const RecordingSettings settings = app.RecordingSettingsSnapshot();
    filesListbox_->clear();
    fSeconds = 0;
    someFiles1Channel = false;
    someFiles2Channel = false;
    double earliestStart = 1e50;
    double latestEnd = 0;
    double rateSum = 0;
    double rateCount = 0;

    for (size_t i = 0; i < filesToOpen.size(); ++i) {
        RecordingFileClass rec;
        rec.settings = settings;
        rec.OpenFile(filesToOpen[i].Path());
        const bool twoPairs = rec.numIqChannels == 2;
        (twoPairs ? someFiles2Channel : someFiles1Channel) = true;
        if (i == 0)
            ShowFirstRecording(rec);
        const int64_t end = SaturatingAdd(fileTimestamps[i], fileSeconds[i]);
        auto* row = new QTreeWidgetItem(filesListbox_);
        row->setText(0, filesToOpen[i].Name() + (twoPairs ? QStringLiteral(" (2 Ch)") : QString()));
        row->setText(1, RecordingTimeText(fileTimestamps[i]));
        row->setText(2, RecordingTimeText(end));
        earliestStart = std::min(earliestStart, double(fileTimestamps[i]));
        latestEnd = std::max(latestEnd, double(end));
        // A recording with no usable rate (no length, no sample width) does not count.
        if (const auto rate = RecordingRate(rec.data_len, rec.bits_per_sample, rec.numIqChannels, rec.numberSeconds)) {
            rateSum += *rate;
            rateCount += 1;
        }
        std::this_thread::yield();
    }

    fileColumns_->Fit();

    const double meanRate = rateCount > 0 ? rateSum / rateCount : 0;
    app.autoCalculatedSampleRate = app.prefsAutoCalcSampleRate && std::isfinite(meanRate) ? meanRate : 0;
    fSeconds = latestEnd - earliestStart;

    if (filesToOpen.empty())
        freqRangeLabel_->setText(QString());

    if (someFiles1Channel && someFiles2Channel) {
        SetNotes(kMixNote);
        SetNotesColour(true);
        processPushButton_->setEnabled(false);
        return;
    }
    SetNotesColour(false);
    UpdateNotes();
    processPushButton_->setEnabled(true);
    iqChannelNumberPopupMenu_->setEnabled(someFiles2Channel);
    labelIqChannelNumber_->setEnabled(someFiles2Channel);
}

void OpenIqFilesWindow::ShowFirstRecording(const RecordingFileClass& first)
{
    fRate = first.samples_per_sec;
    fCenter = first.CenterFreq / 1000;
    fMax = fCenter + (double(first.Bandwidth) * 0.5) / 1000;
    fMin = fCenter - (double(first.Bandwidth) * 0.5) / 1000;
    App::WriteConsoleMessage(QStringLiteral("fCenter %1   fMin %2    fMax %3").arg(fCenter).arg(fMin).arg(fMax));
    freqRangeLabel_->setText(FreqRangeText(first.CenterFreq, first.Bandwidth, first.bits_per_sample));
}
