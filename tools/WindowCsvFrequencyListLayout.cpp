// The CSV Frequencies window's frame and its five controls in creation order.
#include "tools/WindowCsvFrequencyList.h"

#include "app/MainMenuBar.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// Left and top anchors keep a control's place and size as the window resizes. All four edges let
// the list grow and shrink with the window, keeping its 39-pixel band at the top for the buttons.
constexpr unsigned LT = AnchorLeft | AnchorTop;
constexpr unsigned LTRB = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

} // namespace

void WindowCsvFrequencyList::Layout()
{
    // The shared bar is installed before the resize below, so that its height can be measured
    // there.
    MainMenuBar::Shared().InstallOn(this);
    setObjectName(QStringLiteral("WindowCsvFrequencyList"));
    setWindowTitle(QStringLiteral("CSV Frequencies"));
    // A utility window that floats above the program's ordinary windows.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // Closing deletes the window and its children. The QPointer instance_ then reads null, so the
    // next request builds a fresh, empty list.
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new AnchoredContent(this, QStringLiteral("WindowCsvFrequencyListContent"), QSize(Width, Height));
    setMaximumSize(32000, 32000);
    // The height adds the menu bar's height, so the content area below the bar keeps its full 300
    // x 428. For example, a 24-pixel bar gives a 452-pixel window.
    resize(Width, Height + menuBar()->sizeHint().height());
}

void WindowCsvFrequencyList::CreateControls() { _CreateControls0(); }

void WindowCsvFrequencyList::_CreateControls0()
{
    // Each button sits at y 7 and is 60 x 20. Save, Sort and Delete go at left 20, 116 and 220,
    // inside the band above the list.
    const auto button = [&](const char* name, int left, const QString& caption) {
        auto* b = new QPushButton(caption, content_);
        // Return and Escape press no button.
        b->setAutoDefault(false);
        b->setDefault(false);
        content_->Place(b, name, {left, 7, 60, 20}, LT);
        return b;
    };

    listbox1_ = new QListWidget(content_);
    listbox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listbox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listbox1_->setDragEnabled(false);
    listbox1_->setContextMenuPolicy(Qt::CustomContextMenu);
    content_->Place(listbox1_, "Listbox1", {0, 39, 300, 389}, LTRB);
    connect(listbox1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        Listbox1_ConstructContextualMenu(&menu, at.x(), at.y());
        // With no row selected the builder adds nothing, and no empty menu pops up.
        if (menu.isEmpty())
            return;
        // The signal's point is in the list viewport's coordinates, so it is mapped from there. A
        // dismissed menu returns null and no action runs.
        if (QAction* chosen = menu.exec(listbox1_->viewport()->mapToGlobal(at)))
            Listbox1_ContextualMenuAction(chosen);
    });

    pushButtonSave_ = button("PushButtonSave", 20, QStringLiteral("Save"));
    connect(pushButtonSave_, &QPushButton::clicked, this, [this] { PushButtonSave_Action(); });
    pushButtonSort_ = button("PushButtonSort", 116, QStringLiteral("Sort"));
    connect(pushButtonSort_, &QPushButton::clicked, this, [this] { PushButtonSort_Action(); });
    pushButtonDelete_ = button("PushButtonDelete", 220, QStringLiteral("Delete"));
    connect(pushButtonDelete_, &QPushButton::clicked, this, [this] { PushButtonDelete_Action(); });

    // The timer repeats every 200 ms, about five times a second, for as long as the window lives.
    // Its parent is the window, so it dies with it.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(200);
    timer1_->setSingleShot(false);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Action(); });
    timer1_->start();

    setTabOrder(listbox1_, pushButtonSave_);
    setTabOrder(pushButtonSave_, pushButtonSort_);
    setTabOrder(pushButtonSort_, pushButtonDelete_);
}
