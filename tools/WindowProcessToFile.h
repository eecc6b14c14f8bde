// The "Processing I/Q Files" window of Process Direct To CSV: the run's frequencies with their
// bands, its recordings with their status, and a status line. The window opens each recording
// on the main thread (its messages show there) and hands it to the run's worker, which reads
// it and writes its rows; a queued call brings the recording's end back, and the 200 ms timer
// only shows the progress. At most one exists; closing it ends a run after its current row.
#pragma once

#include "mainwindow/AnchoredLayout.h"
#include "platform/FileReference.h"
#include "processing/DirectCsvRun.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QTimer;
class ListColumns;
class QTreeWidget;

class WindowProcessToFile : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 986;
    static constexpr int Height = 428;

    // The open window, or a new one, built and shown.
    static WindowProcessToFile* Instance();
    // The open window, or nullptr; never makes one.
    static WindowProcessToFile* Existing();
    ~WindowProcessToFile() override;

    // ---- State of the run (main thread) ----------------------------------------------
    std::vector<FileReference> files;
    std::vector<double> freqs; // kHz
    double freqWidth = 0;      // Hz
    int64_t fftSize = 0;
    int64_t processFileNumber = -1;
    std::vector<double> freqStart; // Hz from the current recording's corrected centre
    std::vector<double> freqEnd;
    std::vector<bool> okToWrite;

    // ---- Controls ---------------------------------------------------------------------
    QTreeWidget* ListboxFrequencies() const { return listboxFrequencies_; }
    QTreeWidget* ListboxFiles() const { return listboxFiles_; }
    QTimer* TimerProcessFile() const { return timerProcessFile_; }
    QLabel* LabelStatus() const { return labelStatus_; }

    // ---- Operations -------------------------------------------------------------------
    // Checks the frequency list and every recording, begins the CSV file (an earlier one stays
    // until the run ends), writes its header and opens the first recording. A refusal shows its message and closes the window.
    void StartProcessing(const FileReference& outputFile, const std::vector<FileReference>& recordings,
                         int64_t fftLength, const FileReference& freqFile, double bandWidth);
    // Opens the next readable recording and hands it to the worker; past the last one the
    // run ends with the "Finished" row.
    void ProcessNextFile();
    void UpdateFreqList();
    void UpdateFileList();
    // The timer's tick: the progress of the recording being read.
    void TimerProcessFile_Action();

    // The run reached its "Finished" row; rows written so far. Its status then says how many
    // recordings were read whole and names the others.
    bool RunFinished() const { return finished_; }
    bool RunGoing() const { return claimed_; }
    uint64_t RowsWritten() const { return run_ ? run_->Rows() : 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowProcessToFile();
    void Layout();
    void CreateControls();
    void Event_Open();
    // A recording's end, brought back from the worker.
    void RecordingEnded(DirectCsvRun::End end);
    void FinishRun();
    // Ends a run that cannot go on: the claim given back and, unless the CSV was put in
    // place before, its new file dropped, an earlier one kept.
    void EndRun();
    void RefuseStart(const QString& message);
    void FailWrite();
    void SetStatusCell(int64_t row, const QString& text);
    QString CurrentName() const;

    AnchoredLayout layout_{QSize(Width, Height)};
    QTreeWidget* listboxFrequencies_ = nullptr;
    QTreeWidget* listboxFiles_ = nullptr;
    ListColumns* frequencyColumns_ = nullptr;
    ListColumns* fileColumns_ = nullptr;
    QTimer* timerProcessFile_ = nullptr;
    QLabel* labelStatus_ = nullptr;

    std::unique_ptr<DirectCsvRun> run_;
    // The recording in hand holds the sample bytes its header gives; read to its end, it was
    // read whole.
    bool currentHoldsItsData_ = false;
    int64_t readWhole_ = 0;
    QStringList notReadWhole_; // names, in run order
    QString outputName_;
    bool claimed_ = false;
    bool finished_ = false;
    bool closed_ = false;
    static QPointer<WindowProcessToFile> instance_;
};
