// The pipeline window: its controls, the start of a direct run, opening each recording, the
// end of each recording coming back from the worker, and the end of the run.
#include "tools/WindowProcessToFile.h"

#include "app/App.h"
#include "mainwindow/SingleFrequencyCsv.h"
#include "platform/CalendarDate.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "platform/WholeFileWriter.h"
#include "processing/KarvelLibrary.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingFileClass.h"
#include "setup/ListColumns.h"
#include "setup/SetupRules.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

// A QPointer, so it reads null once the window has deleted itself on close.
QPointer<WindowProcessToFile> WindowProcessToFile::instance_;

namespace {

// Throws instead of returning null, so callers can use the reference directly.
App& TheApp()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("The Processing I/Q Files window needs the application object");
    return *app;
}

// Each list is flat, single-select and undraggable, with fixed column order; rows are never
// expanded.
QTreeWidget* NewList(QWidget* parent, const char* name, int columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(columns);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->header()->setSectionsMovable(false);
    return list;
}

// The CSV texts the worker writes, fixed when the run starts.
DirectCsvFormat RunFormat(const App& app)
{
    // The separator is copied from the setting here, so changing it during a run does not affect
    // that run's CSV.
    DirectCsvFormat format;
    format.separator = app.prefsSeparatorGroup;
    format.decimalMark = LocaleDecimalMark();
    // The date shows the whole second the block time falls in.
    format.dateText = [](double t) { return App::DateToExcel(CalendarDate::FromUnix(ToInt64(std::floor(t)))); };
    format.levelText = [](double level) { return CsvLevelText(level); };
    return format;
}

} // namespace

WindowProcessToFile* WindowProcessToFile::Instance()
{
    // A new window is shown at once. An existing one is returned as it is, not raised.
    if (!instance_) {
        instance_ = new WindowProcessToFile;
        instance_->show();
    }
    return instance_;
}

WindowProcessToFile* WindowProcessToFile::Existing() { return instance_; }

WindowProcessToFile::WindowProcessToFile() : QWidget(nullptr)
{
    Layout();
    CreateControls();
    Event_Open();
    // Quitting ends a run the way closing the window does.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { close(); });
}

WindowProcessToFile::~WindowProcessToFile()
{
    // The worker is stopped and waited for before EndRun discards the output, so no thread is
    // still writing the file.
    if (run_) {
        run_->RequestStop();
        run_->Wait();
    }
    EndRun();
}

void WindowProcessToFile::Layout()
{
    setObjectName(QStringLiteral("WindowProcessToFile"));
    setWindowTitle(QStringLiteral("Processing I/Q Files"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(Width, Height);
    // Closing deletes the window, which runs the destructor above and clears instance_.
    setAttribute(Qt::WA_DeleteOnClose);
}

void WindowProcessToFile::CreateControls()
{
    listboxFrequencies_ = NewList(this, "ListboxFrequencies", 3);
    // Both lists grow in height with the window but keep their width and left edge.
    layout_.Add(listboxFrequencies_, {20, 43, 547, 365}, AnchorLeft | AnchorTop | AnchorBottom);
    // Each of the three frequency columns gets at least the header's default section width.
    const int least = listboxFrequencies_->header()->defaultSectionSize();
    frequencyColumns_ = new ListColumns(listboxFrequencies_, {least, least, least});

    listboxFiles_ = NewList(this, "ListboxFiles", 2);
    layout_.Add(listboxFiles_, {593, 43, 344, 365}, AnchorLeft | AnchorTop | AnchorBottom);
    // "80,*": the status at least 80, the name the rest of the list.
    fileColumns_ = new ListColumns(listboxFiles_, {80}, 1);

    timerProcessFile_ = new QTimer(this);
    timerProcessFile_->setObjectName(QStringLiteral("TimerProcessFile"));
    timerProcessFile_->setInterval(200);
    connect(timerProcessFile_, &QTimer::timeout, this, [this] { TimerProcessFile_Action(); });

    labelStatus_ = new QLabel(QStringLiteral("Untitled"), this);
    labelStatus_->setObjectName(QStringLiteral("LabelStatus"));
    // Recording names are shown as they are: rich text would load the pictures a name points at.
    labelStatus_->setTextFormat(Qt::PlainText);
    layout_.Add(labelStatus_, {20, 11, 917, 20}, AnchorLeft | AnchorTop);

    setTabOrder(listboxFrequencies_, listboxFiles_);
    // Places the controls once at the starting size, before any resizeEvent arrives.
    layout_.Apply(size());
    fileColumns_->Fit();
}

void WindowProcessToFile::Event_Open()
{
    listboxFiles_->setHeaderLabels({QStringLiteral("Status"), QStringLiteral("File")});
    listboxFrequencies_->setHeaderLabels({QStringLiteral("Frequency"), QStringLiteral("min Hz"), QStringLiteral("max Hz")});
}

void WindowProcessToFile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layout_.Apply(event->size());
}

void WindowProcessToFile::UpdateFreqList()
{
    listboxFrequencies_->clear();
    // A row shows "Not valid" in both range columns when its frequency is marked not writable, or
    // when the range vectors are shorter than the list.
    for (size_t i = 0; i < freqs.size(); ++i) {
        auto* row = new QTreeWidgetItem(listboxFrequencies_);
        row->setText(0, FormatNumber(freqs[i], QStringLiteral("######.0000"), LocaleDecimalMark()));
        const bool ok = i < okToWrite.size() && okToWrite[i];
        row->setText(1, ok && i < freqStart.size() ? NumberText(freqStart[i]) : QStringLiteral("Not valid"));
        row->setText(2, ok && i < freqEnd.size() ? NumberText(freqEnd[i]) : QStringLiteral("Not valid"));
    }
    frequencyColumns_->Fit();
}

void WindowProcessToFile::UpdateFileList()
{
    listboxFiles_->clear();
    for (const FileReference& file : files) {
        auto* row = new QTreeWidgetItem(listboxFiles_);
        // The status column stays empty until SetStatusCell fills it for the recording being
        // processed.
        row->setText(1, file.Name());
    }
    fileColumns_->Fit();
}

void WindowProcessToFile::SetStatusCell(int64_t row, const QString& text)
{
    // A row out of range gives a null item and is skipped, but the columns are still refitted.
    if (QTreeWidgetItem* item = listboxFiles_->topLevelItem(int(row)))
        item->setText(0, text);
    fileColumns_->Fit();
}

QString WindowProcessToFile::CurrentName() const
{
    // Gives an empty name before the first recording (number -1) and after the last.
    return processFileNumber >= 0 && size_t(processFileNumber) < files.size() ? files[size_t(processFileNumber)].Name()
                                                                              : QString();
}

// ---- The start ---------------------------------------------------------------------------

void WindowProcessToFile::RefuseStart(const QString& message)
{
    // Shows the message, releases the run claim and closes the window, in that order.
    ShowMessage(message);
    EndRun();
    close();
}

void WindowProcessToFile::StartProcessing(const FileReference& outputFile, const std::vector<FileReference>& recordings,
                                          int64_t fftLength, const FileReference& freqFile, double bandWidth)
{
    App& app = TheApp();
    // claimed_ is tested first, so a window already running never asks for a second claim. When
    // the claim fails, the window stays open and nothing is claimed.
    if (claimed_ || !app.runFlags.TryClaimRun(RunFlags::RunKind::DirectCsv)) {
        ShowMessage(app.runFlags.RunActiveMessage());
        return;
    }
    claimed_ = true;
    finished_ = false;
    // From here on every refusal goes through RefuseStart, which releases the claim just taken.
    if (!outputFile.IsValid())
        return RefuseStart(QStringLiteral("Output file cannot be created"));
    // Every input is checked before the new CSV file is begun.
    if (!freqFile.IsValid() || !freqFile.Exists())
        return RefuseStart(QStringLiteral("Frequency input file does not exist"));
    QString tooLarge;
    // tooLarge is filled only when the list is refused for size. Otherwise the general reading
    // message is shown.
    const std::optional<std::vector<double>> list = ReadFrequencyList(freqFile.Path(), &tooLarge);
    if (!list)
        return RefuseStart(tooLarge.isEmpty() ? QStringLiteral("Error reading frequency input file") : tooLarge);
    // The message numbers recordings from 1.
    for (size_t i = 0; i < recordings.size(); ++i) {
        if (!recordings[i].IsValid())
            return RefuseStart(QStringLiteral("Error with I/Q file number: ") + QString::number(i + 1));
        if (!recordings[i].Exists())
            return RefuseStart(QStringLiteral("I/Q file: ") + recordings[i].Name() + QStringLiteral(" does not exist"));
    }
    outputName_ = outputFile.Name();

    // Every frequency starts as writable with 0 to 0 ranges. Each recording's plan replaces these
    // ranges.
    freqs = *list;
    freqStart.assign(freqs.size(), 0.0);
    freqEnd.assign(freqs.size(), 0.0);
    okToWrite.assign(freqs.size(), true);
    UpdateFreqList();

    run_ = std::make_unique<DirectCsvRun>(KarvelLibrary::Shared(), fftLength, freqs, RunFormat(app));
    // The output is created only after every input has passed its check. A write failure here goes
    // to FailWrite, which discards the new file.
    switch (run_->CreateOutput(outputFile.NativePath())) {
    case DirectCsvRun::Output::CannotCreate:
        return RefuseStart(QStringLiteral("Output file cannot be created: ") + run_->WriteError());
    case DirectCsvRun::Output::CannotWrite: return FailWrite();
    case DirectCsvRun::Output::Written: break;
    }
    // The run's output path is recorded only once the file exists.
    app.runFlags.SetRunOutput(outputFile.NativePath());
    files = recordings;
    freqWidth = bandWidth;
    fftSize = fftLength;
    UpdateFileList();
    // Set to -1 so the first increment in ProcessNextFile selects recording 0.
    processFileNumber = -1;
    readWhole_ = 0;
    notReadWhole_.clear();
    ProcessNextFile();
}

// ---- Each recording ------------------------------------------------------------------------

void WindowProcessToFile::ProcessNextFile()
{
    App& app = TheApp();
    try {
        // An unreadable recording is marked and skipped with continue. A readable one is handed to
        // the worker and the loop returns; the next recording is started from RecordingEnded.
        while (claimed_ && !closed_) {
            ++processFileNumber;
            if (size_t(processFileNumber) >= files.size())
                return FinishRun();
            const QString name = CurrentName();
            auto rec = std::make_unique<RecordingFileClass>();
            // The settings are copied before OpenFile, so a change during the run does not affect
            // the recording.
            rec->settings = app.RecordingSettingsSnapshot();
            rec->OpenFile(files[size_t(processFileNumber)].Path());
            // The window may have been closed while a message of the opening was shown.
            if (closed_)
                return;
            // Each recording plans its own frequency ranges and writability, which replace the
            // previous recording's.
            const DirectCsvPlan plan =
                PlanDirectCsvRecording(*rec, app.ppm, app.autoCalculatedSampleRate, freqs, freqWidth, fftSize);
            freqStart = plan.freqStart;
            freqEnd = plan.freqEnd;
            okToWrite = plan.okToWrite;
            SetStatusCell(processFileNumber, QStringLiteral("Processing"));
            UpdateFreqList();
            if (!plan.readable) {
                // No stream, no reader, no known width or no usable rate: no row from it.
                SetStatusCell(processFileNumber, QStringLiteral("Not read"));
                labelStatus_->setText(QStringLiteral("Could not read ") + name);
                notReadWhole_ << name;
                continue;
            }
            // Read before rec is moved into the worker, for RecordingEnded to tell "Finished" from
            // "Ended early".
            currentHoldsItsData_ = HoldsHeaderDataLength(*rec);
            labelStatus_->setText(QStringLiteral("Starting to process ") + name);
            // The worker's end report is posted to the window's event loop with a queued call. The
            // QPointer drops it if the window has been deleted by then.
            QPointer<WindowProcessToFile> self(this);
            run_->Start(std::move(rec), plan, [self](DirectCsvRun::End end) {
                QMetaObject::invokeMethod(self.data(), [self, end] {
                    if (self)
                        self->RecordingEnded(end);
                }, Qt::QueuedConnection);
            });
            // The progress timer runs only while a recording is with the worker; RecordingEnded
            // stops it.
            timerProcessFile_->start();
            return;
        }
    } catch (...) {
        // Any exception releases the claim and discards the output before it propagates.
        EndRun();
        throw;
    }
}

void WindowProcessToFile::TimerProcessFile_Action()
{
    // With no run, or a length of 0, the label is left as it is; the 0 check also avoids dividing
    // by zero.
    if (!run_)
        return;
    const uint64_t position = run_->Position();
    const uint64_t length = run_->Length();
    if (length == 0)
        return;
    // Example: 500 of 2000 bytes gives "500 of 2000 bytes processed 25%".
    labelStatus_->setText(QString::number(position) + QStringLiteral(" of ") + QString::number(length)
                          + QStringLiteral(" bytes processed ")
                          + FormatNumber(double(position) * 100 / double(length), QStringLiteral("###"))
                          + QStringLiteral("%"));
}

void WindowProcessToFile::RecordingEnded(DirectCsvRun::End end)
{
    // Reports that arrive after the window has closed or the run has ended are ignored.
    if (!run_ || closed_ || !claimed_)
        return;
    // The worker is waited for before the next recording is started on the same run.
    run_->Wait();
    timerProcessFile_->stop();
    switch (end) {
    case DirectCsvRun::End::Finished:
        // Read to the end of a file cut short of its header's length, it ended early.
        if (currentHoldsItsData_) {
            ++readWhole_;
            SetStatusCell(processFileNumber, QStringLiteral("Finished"));
        } else {
            notReadWhole_ << CurrentName();
            SetStatusCell(processFileNumber, QStringLiteral("Ended early"));
        }
        labelStatus_->setText(QStringLiteral("Finished processing ") + CurrentName());
        ProcessNextFile();
        return;
    // A stop comes from closeEvent, which has already committed and ended the run.
    case DirectCsvRun::End::Stopped: return;
    case DirectCsvRun::End::WriteFailed: return FailWrite();
    case DirectCsvRun::End::Failed: {
        // The error is taken before EndRun and rethrown only after the claim is released and the
        // output discarded.
        const std::exception_ptr error = run_->Error();
        EndRun();
        labelStatus_->setText(QStringLiteral("Could not process ") + CurrentName());
        if (error)
            std::rethrow_exception(error);
        return;
    }
    }
}

// ---- The end --------------------------------------------------------------------------------

void WindowProcessToFile::FinishRun()
{
    // Committing comes before EndRun, so EndRun's discard leaves the finished file in place.
    const bool closed = run_->CommitOutput();
    EndRun();
    if (!closed)
        return FailWrite();
    // An extra row with "Finished" in the file column marks the run's end in the list.
    auto* row = new QTreeWidgetItem(listboxFiles_);
    row->setText(1, QStringLiteral("Finished"));
    finished_ = true;
    if (notReadWhole_.isEmpty()) {
        labelStatus_->setText(QStringLiteral("Finished"));
        return;
    }
    // Example: three recordings, two read whole, gives "Finished: 2 of 3 recordings read whole;
    // not read whole: c.iq".
    labelStatus_->setText(QStringLiteral("Finished: %1 of %2 recordings read whole; not read whole: %3")
                              .arg(QString::number(readWhole_), QString::number(files.size()),
                                   notReadWhole_.join(QStringLiteral(", "))));
}

void WindowProcessToFile::FailWrite()
{
    EndRun();
    // run_ is tested because the message may be built without a run.
    const QString message = CouldNotWriteMessage(outputName_, run_ ? run_->WriteError() : QString());
    labelStatus_->setText(message);
    ShowMessage(message);
}

void WindowProcessToFile::EndRun()
{
    // The timer is stopped even when no run is claimed.
    if (timerProcessFile_)
        timerProcessFile_->stop();
    // After the first call claimed_ is false, so repeated calls do nothing more.
    if (!claimed_)
        return;
    claimed_ = false;
    // Unless put in place before, the new file goes and an earlier one stays.
    if (run_)
        run_->DiscardOutput();
    // The claim is released only while the application object still exists.
    if (App* app = App::Instance())
        app->runFlags.ReleaseRun();
}

void WindowProcessToFile::closeEvent(QCloseEvent* event)
{
    // The run ends after its current row; the rows written stay, with no "Finished" row.
    if (run_ && claimed_) {
        run_->RequestStop();
        run_->Wait();
        const bool closed = run_->CommitOutput();
        EndRun();
        if (!closed)
            ShowMessage(CouldNotWriteMessage(outputName_, run_->WriteError()));
    }
    EndRun();
    // Setting closed_ makes ProcessNextFile and any late RecordingEnded stop instead of starting
    // another recording.
    closed_ = true;
    event->accept();
}
