// The Process Direct To CSV selection dialog "Process To CSV - Select I/Q FIles": the
// recordings, the frequency list file and the CSV file of a direct run, its FFT length, clock
// correction, data offset, UTC offset and band width. Process hands the request to the
// "Processing I/Q Files" window. One at most is open; every close stores the settings and
// destroys it.
//   WindowSelectIQFiles.cpp        the single instance, opening, closing, the lists, Process
//   WindowSelectIQFilesLayout.cpp  the 22 controls, their places, locks and wiring
#pragma once

#include "mainwindow/AnchoredLayout.h"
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

class WindowSelectIQFiles : public QDialog {
    Q_OBJECT

public:
    static constexpr int Width = 950;
    static constexpr int Height = 420;

    // The open dialog, or a new one, built, loaded from the settings and shown.
    static WindowSelectIQFiles* Instance();
    // The open dialog, or nullptr; never makes one.
    static WindowSelectIQFiles* Existing();

    // ---- State --------------------------------------------------------------------------
    // Entry k of the three lists is one recording, in list order.
    std::vector<FileReference> filesToOpen;
    std::vector<double> fileTimestamps; // start, Unix seconds
    std::vector<int64_t> fileSeconds;   // length in whole seconds
    FileReference outputFile;           // invalid until chosen
    FileReference freqFile;             // invalid until chosen

    // The file dialogs; tests put their own in. An empty answer means cancelled.
    std::function<QStringList()> chooseRecordings;
    std::function<QString()> chooseOutputFile;
    std::function<QString()> chooseFrequencyFile;

    // ---- Controls -----------------------------------------------------------------------
    QTreeWidget* filesListbox() const { return filesListbox_; }
    QPushButton* AddFilesPushButton() const { return addFilesPushButton_; }
    QPushButton* cancelPushButton() const { return cancelPushButton_; }
    QPushButton* clearFilesPushButton() const { return clearFilesPushButton_; }
    QLabel* freqRangeLabel() const { return freqRangeLabel_; }
    QComboBox* fftPopupMenu() const { return fftPopupMenu_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label7() const { return label7_; }
    QLabel* Label8() const { return label8_; }
    QLineEdit* ppmTextField() const { return ppmTextField_; }
    QCheckBox* CheckBoxDeleteWhenFInished() const { return checkBoxDeleteWhenFinished_; }
    QLabel* Label9() const { return label9_; }
    QLineEdit* TextFieldByteOffset() const { return textFieldByteOffset_; }
    QPushButton* processPushButton() const { return processPushButton_; }
    QPushButton* setOutputFilePushButton() const { return setOutputFilePushButton_; }
    QPushButton* PushButtonSetFreqs() const { return pushButtonSetFreqs_; }
    ElidedLabel* outputFileLabel() const { return outputFileLabel_; }
    QLabel* Label10() const { return label10_; }
    QLineEdit* TextFieldFrequencyWidth() const { return textFieldFrequencyWidth_; }
    QLabel* Label11() const { return label11_; }
    QLineEdit* TextFieldUtcOffset() const { return textFieldUtcOffset_; }
    QLabel* Label12() const { return label12_; }

    // ---- Handlers -----------------------------------------------------------------------
    void AddFilesPushButton_Action();
    void cancelPushButton_Action();
    void clearFilesPushButton_Action();
    void CheckBoxDeleteWhenFInished_Action();
    void processPushButton_Action();
    void setOutputFilePushButton_Action();
    void PushButtonSetFreqs_Action();

    // ---- Operations ---------------------------------------------------------------------
    // Opens each file on one record, sorts the batch by start and appends it to the list.
    void AddFiles(const QStringList& files);
    void UpdateFileList();

    // Escape closes the dialog the way Cancel does, so the settings are stored.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowSelectIQFiles();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void SetTabOrder();
    void Event_Open();
    bool Event_CancelClose();
    void StoreClosingSettings();
    // Why Process may not write outputFile; "" when it may.
    QString RefusedOutputMessage() const;

    AnchoredLayout layout_{QSize(Width, Height)};

    QTreeWidget* filesListbox_ = nullptr;
    ListColumns* fileColumns_ = nullptr;
    QPushButton* addFilesPushButton_ = nullptr;
    QPushButton* cancelPushButton_ = nullptr;
    QPushButton* clearFilesPushButton_ = nullptr;
    QLabel* freqRangeLabel_ = nullptr;
    QComboBox* fftPopupMenu_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label7_ = nullptr;
    QLabel* label8_ = nullptr;
    QLineEdit* ppmTextField_ = nullptr;
    QCheckBox* checkBoxDeleteWhenFinished_ = nullptr;
    QLabel* label9_ = nullptr;
    QLineEdit* textFieldByteOffset_ = nullptr;
    QPushButton* processPushButton_ = nullptr;
    QPushButton* setOutputFilePushButton_ = nullptr;
    QPushButton* pushButtonSetFreqs_ = nullptr;
    ElidedLabel* outputFileLabel_ = nullptr;
    QLabel* label10_ = nullptr;
    QLineEdit* textFieldFrequencyWidth_ = nullptr;
    QLabel* label11_ = nullptr;
    QLineEdit* textFieldUtcOffset_ = nullptr;
    QLabel* label12_ = nullptr;

    bool closing_ = false;
    static QPointer<WindowSelectIQFiles> instance_;
};
