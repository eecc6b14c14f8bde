// The processing setup dialog "Open I/Q Recording Files": the recordings of a run, the FFT
// file to create, the run's parameters, the frequency range and the output-size estimate.
// Process hands the request to MainWindow::StartProcessing. One at most is open; every close
// (Process, Cancel, Escape, the close box) stores the settings and destroys it.
//   OpenIqFilesWindow.cpp            the single instance, opening, closing, Process, settings
//   OpenIqFilesWindowLayout.cpp      the 34 controls, their places, and their wiring
//   OpenIqFilesWindowRecordings.cpp  the recording list
//   OpenIqFilesWindowOutput.cpp      the output file and the size estimate
//   OpenIqFilesWindowChannels.cpp    the custom channel text and the WX list
#pragma once

#include "platform/FileReference.h"
#include "setup/ElidedLabel.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ListColumns;
class QTreeWidget;
class RecordingFileClass;

class OpenIqFilesWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int Width = 956;
    static constexpr int Height = 577;

    // The open dialog, or a new one, built, loaded from the settings and shown.
    static OpenIqFilesWindow* Instance();
    // The open dialog, or nullptr; never makes one.
    static OpenIqFilesWindow* Existing();

    // ---- State --------------------------------------------------------------------------
    // The three lists always have the same length; entry k of each is one recording.
    std::vector<FileReference> filesToOpen;
    std::vector<int64_t> fileTimestamps; // start, Unix seconds
    FileReference outputFile;            // invalid until chosen
    std::vector<double> freqs;           // the custom channel list, kHz
    std::vector<int64_t> fileSeconds;    // length in whole seconds
    double fCenter = 0;                  // entry 0's centre, kHz
    double fMax = 0;                     // entry 0's band edges, kHz
    double fMin = 0;
    double fRate = 0;                    // entry 0's complex samples per second
    double fSeconds = 0;                 // latest end minus earliest start over the list
    bool largerThan2GB = false;          // the last batch held a file of 4 GiB or more
    bool someFiles1Channel = false;
    bool someFiles2Channel = false;

    // The file dialogs; tests put their own in. An empty answer means cancelled.
    std::function<QStringList()> chooseRecordings;
    std::function<QString(const QString& suggestedName)> chooseOutputFile;

    // ---- Controls -----------------------------------------------------------------------
    QTreeWidget* filesListbox() const { return filesListbox_; }
    QComboBox* fftPopupMenu() const { return fftPopupMenu_; }
    QPushButton* processPushButton() const { return processPushButton_; }
    QPushButton* cancelPushButton() const { return cancelPushButton_; }
    QPushButton* AddFilesPushButton() const { return addFilesPushButton_; }
    QPushButton* clearFilesPushButton() const { return clearFilesPushButton_; }
    QLabel* Label1() const { return label1_; }
    QLineEdit* freqWidthTextField() const { return freqWidthTextField_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }
    QLineEdit* displayWidthTextField() const { return displayWidthTextField_; }
    QLabel* Label5() const { return label5_; }
    QPushButton* setOutputFilePushButton() const { return setOutputFilePushButton_; }
    ElidedLabel* outputFileLabel() const { return outputFileLabel_; }
    QCheckBox* kHz9CheckBox() const { return kHz9CheckBox_; }
    QCheckBox* kHz10CheckBox() const { return kHz10CheckBox_; }
    QLabel* freqRangeLabel() const { return freqRangeLabel_; }
    QCheckBox* customChannelsCheckBox() const { return customChannelsCheckBox_; }
    QCheckBox* ndbCheckBox() const { return ndbCheckBox_; }
    QComboBox* speedupPopupMenu() const { return speedupPopupMenu_; }
    QLabel* Label6() const { return label6_; }
    QLabel* Label7() const { return label7_; }
    QLineEdit* ppmTextField() const { return ppmTextField_; }
    QLabel* Label8() const { return label8_; }
    QCheckBox* CheckBoxDeleteWhenFInished() const { return checkBoxDeleteWhenFinished_; }
    QLabel* Label9() const { return label9_; }
    QLineEdit* TextFieldByteOffset() const { return textFieldByteOffset_; }
    QLabel* LabelNotes() const { return labelNotes_; }
    QCheckBox* CheckBoxAutoSetOutputName() const { return checkBoxAutoSetOutputName_; }
    QLabel* LabelIqChannelNumber() const { return labelIqChannelNumber_; }
    QComboBox* iqChannelNumberPopupMenu() const { return iqChannelNumberPopupMenu_; }
    QCheckBox* CheckBoxAutoCalcSampleRate() const { return checkBoxAutoCalcSampleRate_; }
    QCheckBox* CheckBoxNoaa() const { return checkBoxNoaa_; }

    // ---- Handlers -----------------------------------------------------------------------
    bool filesListbox_SortColumn(int64_t column);
    void fftPopupMenu_Change();
    void processPushButton_Action();
    void cancelPushButton_Action();
    void AddFilesPushButton_Action();
    void clearFilesPushButton_Action();
    void displayWidthTextField_TextChange();
    void setOutputFilePushButton_Action();
    void kHz9CheckBox_Action();
    void kHz10CheckBox_Action();
    void customChannelsCheckBox_Action();
    void ndbCheckBox_Action();
    void speedupPopupMenu_Change();
    void CheckBoxDeleteWhenFInished_Action();
    void CheckBoxAutoCalcSampleRate_Action();
    void CheckBoxNoaa_Action();

    // ---- Operations ---------------------------------------------------------------------
    void UpdateFileList();
    // Stores the text as App.customCarrierString, rebuilds freqs and shows what it read.
    void customCarrierText(const QString& text);
    void UpdateNotes();

    // Escape closes the dialog the way Cancel does, so the settings are stored.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    OpenIqFilesWindow();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void SetTabOrder();
    void Event_Open();
    // Stores the settings every close stores; never refuses the close.
    bool Event_CancelClose();
    void StoreClosingSettings();
    // Band, rate and label from the list's first recording.
    void ShowFirstRecording(const RecordingFileClass& first);
    void SetNotes(const QString& text);
    void SetNotesColour(bool red);
    QStringList RecordingPaths() const;
    // The refusal of a run that cannot start now or may not write its output; "" when none.
    QString RefusedRunMessage() const;

    QTreeWidget* filesListbox_ = nullptr;
    ListColumns* fileColumns_ = nullptr;
    QComboBox* fftPopupMenu_ = nullptr;
    QPushButton* processPushButton_ = nullptr;
    QPushButton* cancelPushButton_ = nullptr;
    QPushButton* addFilesPushButton_ = nullptr;
    QPushButton* clearFilesPushButton_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* freqWidthTextField_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLineEdit* displayWidthTextField_ = nullptr;
    QLabel* label5_ = nullptr;
    QPushButton* setOutputFilePushButton_ = nullptr;
    ElidedLabel* outputFileLabel_ = nullptr;
    QCheckBox* kHz9CheckBox_ = nullptr;
    QCheckBox* kHz10CheckBox_ = nullptr;
    QLabel* freqRangeLabel_ = nullptr;
    QCheckBox* customChannelsCheckBox_ = nullptr;
    QCheckBox* ndbCheckBox_ = nullptr;
    QComboBox* speedupPopupMenu_ = nullptr;
    QLabel* label6_ = nullptr;
    QLabel* label7_ = nullptr;
    QLineEdit* ppmTextField_ = nullptr;
    QLabel* label8_ = nullptr;
    QCheckBox* checkBoxDeleteWhenFinished_ = nullptr;
    QLabel* label9_ = nullptr;
    QLineEdit* textFieldByteOffset_ = nullptr;
    QLabel* labelNotes_ = nullptr;
    QCheckBox* checkBoxAutoSetOutputName_ = nullptr;
    QLabel* labelIqChannelNumber_ = nullptr;
    QComboBox* iqChannelNumberPopupMenu_ = nullptr;
    QCheckBox* checkBoxAutoCalcSampleRate_ = nullptr;
    QCheckBox* checkBoxNoaa_ = nullptr;

    bool closing_ = false;
    static QPointer<OpenIqFilesWindow> instance_;
};

// Lets the main window's File > Open I/Q Files show the dialog.
void RegisterSetupWindows();
