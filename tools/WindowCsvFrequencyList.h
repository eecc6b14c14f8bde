// The floating "CSV Frequencies" window: a list of frequencies in kHz, added from the
// waterfall's "Add CSV Frequency" or from a list file, edited in place, sorted, deleted and
// saved as a frequency list file. The list box holds the only copy of the list. One at most is
// open; closing it deletes it with its rows and its file.
#pragma once

#include "platform/FileReference.h"
#include "tools/AnchoredContent.h"
#include "tools/ToolMenuItems.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

class WindowCsvFrequencyList : public QMainWindow, public ToolMenuItems {
    Q_OBJECT

public:
    static constexpr int Width = 300;
    static constexpr int Height = 428;

    // The open window, or a new one, shown; an open one is not brought to the front.
    static WindowCsvFrequencyList* Instance();
    static WindowCsvFrequencyList* Existing();
    ~WindowCsvFrequencyList() override;

    // File > Open CSV Frequencies once its file is chosen: the window shown, one row per line
    // of the file after the rows it holds, and the file set as the list's.
    static void OpenListFile(const FileReference& file);

    // ---- Controls ------------------------------------------------------------------------
    QListWidget* Listbox1() const { return listbox1_; }
    QPushButton* PushButtonSave() const { return pushButtonSave_; }
    QPushButton* PushButtonSort() const { return pushButtonSort_; }
    QPushButton* PushButtonDelete() const { return pushButtonDelete_; }
    QTimer* Timer1() const { return timer1_; }
    QWidget* ContentArea() const { return content_; }

    // ---- Handlers ------------------------------------------------------------------------
    // Fills the list's context menu: "Delete frequency" for the selected row, else nothing.
    bool Listbox1_ConstructContextualMenu(QMenu* base, int64_t x, int64_t y);
    bool Listbox1_ContextualMenuAction(QAction* chosen);
    void PushButtonSave_Action();
    void PushButtonSort_Action();
    void PushButtonDelete_Action();
    void Timer1_Action();
    void Event_EnableMenuItems();

    // Appends the frequency as a row in the "####.0000" pattern.
    void AddFrequency(double kHz);
    // The list's file from now on; an invalid reference clears it and raises NilObjectException.
    void SetFile(const FileReference& file);

    FileReference ourFile;
    QStringList Rows() const;

    // The save dialog; tests and the probe put their own in. Empty text: cancelled.
    std::function<QString()> chooseSaveFile;

private:
    WindowCsvFrequencyList();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void Event_Open();
    void AddMenuHandlers();
    int SelectedRow() const;
    // A row the user can edit in place.
    void AppendRow(const QString& text);

    AnchoredContent* content_ = nullptr;
    QListWidget* listbox1_ = nullptr;
    QPushButton* pushButtonSave_ = nullptr;
    QPushButton* pushButtonSort_ = nullptr;
    QPushButton* pushButtonDelete_ = nullptr;
    QTimer* timer1_ = nullptr;

    static QPointer<WindowCsvFrequencyList> instance_;
};
