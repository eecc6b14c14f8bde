// The CSV Frequencies window's single instance and handlers: adding, sorting, deleting and
// saving the list, and the buttons and Edit > Delete following the selection.
#include "tools/WindowCsvFrequencyList.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/SaveFileDialog.h"
#include "app/WindowTitle.h"
#include "mainwindow/MainWindow.h"
#include "platform/Exceptions.h"
#include "platform/UserMessage.h"
#include "processing/DirectCsvRules.h"
#include "tools/FrequencyListFile.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

// Reset by QPointer when the window is deleted, so Instance then builds a new one.
QPointer<WindowCsvFrequencyList> WindowCsvFrequencyList::instance_;

namespace {

const QString kTitle = QStringLiteral("CSV Frequencies");
// Property names put on the context menu's action: kIndex 1 marks it as the delete item, kTag
// holds the row it was built for.
const char* const kIndex = "index";
const char* const kTag = "tag";

} // namespace

WindowCsvFrequencyList* WindowCsvFrequencyList::Instance()
{
    // Only a newly made window is shown here; an existing one is returned as it is.
    if (!instance_) {
        instance_ = new WindowCsvFrequencyList;
        instance_->show();
    }
    return instance_;
}

WindowCsvFrequencyList* WindowCsvFrequencyList::Existing() { return instance_; }

WindowCsvFrequencyList::WindowCsvFrequencyList() : QMainWindow(nullptr), ToolMenuItems(this)
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    // Asked only when the list has no file yet; an empty answer cancels the Save.
    chooseSaveFile = [this] {
        const App* app = App::Instance();
        return SaveFileDialog::Choose(this, QStringLiteral("Save CSV Frequency List File"),
                                      QStringLiteral("Untitled.txt"), app ? app->textType.name : QString(),
                                      app ? app->textType.extension : QString());
    };
    // Runs last, once the list box exists.
    Event_Open();
}

WindowCsvFrequencyList::~WindowCsvFrequencyList() = default;

void WindowCsvFrequencyList::OpenListFile(const FileReference& file)
{
    QString tooLarge;
    // With no values, an empty tooLarge means a plain read failure; otherwise tooLarge's own
    // message is shown.
    const std::optional<std::vector<double>> values = ReadFrequencyList(file.NativePath(), &tooLarge);
    if (!values) {
        ShowMessage(tooLarge.isEmpty() ? QStringLiteral("Could not read ") + file.Name() : tooLarge);
        return;
    }
    // Values go after any rows already in the window, and the window then takes this file, so a
    // later Save writes the combined list to it.
    Instance()->show();
    for (double kHz : *values)
        Instance()->AddFrequency(kHz);
    Instance()->SetFile(file);
}

void WindowCsvFrequencyList::Event_Open()
{
    // Editing starts on a double-click, the platform's edit key or a click on a selected row;
    // AppendRow makes each row editable too.
    listbox1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::SelectedClicked);
}

void WindowCsvFrequencyList::AddMenuHandlers()
{
    MenuHandlers& handlers = MainMenuBar::Shared().WindowHandlers(this);
    // Edit > Delete does here what the Delete button does.
    handlers.AddMenuHandler(QStringLiteral("EditClear"), MenuHandlers::Plain([this] {
                                PushButtonDelete_Action();
                                return true;
                            }));
    // Edit > Delete is set from the selection each time the menu bar asks.
    handlers.EnableMenuItems = [this] { Event_EnableMenuItems(); };
}

QStringList WindowCsvFrequencyList::Rows() const
{
    QStringList rows;
    for (int i = 0; i < listbox1_->count(); ++i)
        rows << listbox1_->item(i)->text();
    return rows;
}

int WindowCsvFrequencyList::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = listbox1_->selectedItems();
    // With several rows selected, the first item in the selection list decides the row.
    return selected.isEmpty() ? -1 : listbox1_->row(selected.front());
}

void WindowCsvFrequencyList::AppendRow(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    // Rows must be editable for the edit triggers set in Event_Open to take effect.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    listbox1_->addItem(item);
}

void WindowCsvFrequencyList::AddFrequency(double kHz) { AppendRow(FrequencyListRowText(kHz)); }

void WindowCsvFrequencyList::SetFile(const FileReference& file)
{
    ourFile = file;
    if (!file.IsValid())
        throw NilObjectException("No file to set as the frequency list's");
    setWindowTitle(TitleShownAsIs(kTitle + u' ' + file.Name()));
}

bool WindowCsvFrequencyList::Listbox1_ConstructContextualMenu(QMenu* base, int64_t, int64_t)
{
    const int row = SelectedRow();
    // With nothing selected the menu gets no item, and true is still returned.
    if (row < 0)
        return true;
    QAction* item = base->addAction(QStringLiteral("Delete frequency"));
    item->setProperty(kIndex, qlonglong(1));
    item->setProperty(kTag, qlonglong(row));
    return true;
}

bool WindowCsvFrequencyList::Listbox1_ContextualMenuAction(QAction* chosen)
{
    if (!chosen || chosen->property(kIndex).toLongLong() != 1)
        return true;
    // The row was fixed when the menu was built, so it is checked against the current count before
    // anything is removed.
    const qlonglong row = chosen->property(kTag).toLongLong();
    // takeItem removes the item and hands it back, so delete frees it.
    if (row >= 0 && row < listbox1_->count())
        delete listbox1_->takeItem(int(row));
    return true;
}

void WindowCsvFrequencyList::PushButtonSave_Action()
{
    // A list too large to open again is not saved, and the file stays as it was.
    if (const QString refused = FrequencyListSaveRefusal(Rows()); !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    // A list with no file yet asks for one; a list that has one writes over it without asking.
    FileReference target = ourFile;
    if (!target.IsValid()) {
        const QString path = chooseSaveFile ? chooseSaveFile() : QString();
        if (path.isEmpty())
            return;
        const App* app = App::Instance();
        target = FileReference(WithDefaultExtension(path, app ? app->textType.extension : QString()));
    }
    // The FFT file in view, chosen or opened as a list by mistake, is never written over.
    if (const QString refused = MainWindow::RefusedOutputMessageOfOpenWindow(target, {}); !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    ourFile = target;
    // Written whole or not at all: a failed Save keeps the old list and the title.
    if (QString reason; !WriteTextRows(ourFile.NativePath(), Rows(), &reason)) {
        ShowMessage(CouldNotWriteMessage(ourFile.NativePath(), reason));
        return;
    }
    setWindowTitle(TitleShownAsIs(kTitle + u' ' + ourFile.Name()));
}

void WindowCsvFrequencyList::PushButtonSort_Action()
{
    // The rows are rebuilt through AppendRow so they stay editable; the selection is not kept.
    const QStringList sorted = SortedFrequencyRows(Rows());
    listbox1_->clear();
    for (const QString& text : sorted)
        AppendRow(text);
}

void WindowCsvFrequencyList::PushButtonDelete_Action()
{
    if (const int row = SelectedRow(); row >= 0)
        delete listbox1_->takeItem(row);
}

void WindowCsvFrequencyList::Timer1_Action()
{
    // Polled by the timer rather than driven by selection signals, so the buttons can lag the
    // selection by one tick.
    pushButtonDelete_->setEnabled(SelectedRow() >= 0);
    pushButtonSort_->setEnabled(listbox1_->count() > 0);
}

void WindowCsvFrequencyList::Event_EnableMenuItems()
{
    QAction* clear = EditClear();
    // A missing Edit > Delete item raises here, as Item itself already raises when the window has
    // no menu bar.
    if (!clear)
        throw NilObjectException("The menu bar has no Edit > Delete item");
    clear->setEnabled(SelectedRow() >= 0);
}
