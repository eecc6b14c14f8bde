/*
 * Keeps a single Help window that shows the embedded manual text read-only, above a button that
 * opens the PDF manual. The button reads the PDF bytes, writes them as a copy into the folder that
 * CopyFolder yields, and asks the App's openUrl to open that copy. Each failure ends in a
 * ShowMessage naming the reason, the folder or the copy. The window also binds FileCloseWindow in
 * its own menu handlers on the shared bar, so that item closes it only while it is the front
 * window.
 */
#include "app/HelpWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/VantorelDocs.h"
#include "platform/Exceptions.h"
#include "platform/SpecialFolders.h"
#include "platform/UserMessage.h"
#include "platform/WholeFileWriter.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTextEdit>
#include <cerrno>
#include <cstdio>
#include <cstring>

QPointer<HelpWindow> HelpWindow::instance_;

HelpWindow* HelpWindow::Instance()
{
    if (!instance_)
        instance_ = new HelpWindow;
    return instance_;
}

HelpWindow* HelpWindow::Existing() { return instance_; }

QString HelpWindow::ManualText()
{
    QFile file(QStringLiteral(":/manual/VantorelManual.txt"));
    // If the resource is missing or unreadable, the window shows empty text.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

std::function<FileReference()>& HelpWindow::CopyFolder()
{
    // Returning a reference lets callers replace the function. An empty function makes
    // PushButton1_Action treat the folder as invalid.
    static std::function<FileReference()> folder = ApplicationDataFolder;
    return folder;
}

HelpWindow::HelpWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Deleting on close clears instance_, so Instance builds a new window next time.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
}

void HelpWindow::Layout()
{
    setWindowTitle(QStringLiteral("Help"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(Width, Height);
}

void HelpWindow::CreateControls() { _CreateControls0(); }

void HelpWindow::_CreateControls0()
{
    textArea1_ = new QTextEdit(this);
    textArea1_->setObjectName(QStringLiteral("TextArea1"));
    textArea1_->setReadOnly(true);
    textArea1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textArea1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textArea1_->setTabChangesFocus(true);
    QPalette colours = textArea1_->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    textArea1_->setPalette(colours);
    textArea1_->setPlainText(ManualText());

    pushButton1_ = new QPushButton(QStringLiteral("Open PDF File In External Viewer"), this);
    pushButton1_->setObjectName(QStringLiteral("PushButton1"));
    pushButton1_->setGeometry(12, 5, 229, 20);
    pushButton1_->setAutoDefault(false);
    connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    setTabOrder(textArea1_, pushButton1_);
    // Lays out the text area once before any real resize. The handler ignores its argument, so
    // nullptr is accepted.
    resizeEvent(nullptr);
}

void HelpWindow::resizeEvent(QResizeEvent*)
{
    // The text follows every edge; the button keeps its place at the top left.
    textArea1_->setGeometry(0, ButtonStrip, width(), std::max(0, height() - ButtonStrip));
}

void HelpWindow::AddMenuHandlers()
{
    // These handlers are keyed by this window and dropped by the bar when the window is destroyed.
    MainMenuBar::Shared().WindowHandlers(this).AddMenuHandler(QStringLiteral("FileCloseWindow"),
                                                              MenuHandlers::Plain([this] {
                                                                  return _FileCloseWindow_Action();
                                                              }));
}

bool HelpWindow::_FileCloseWindow_Action()
{
    close();
    // Returning true stops Dispatch from trying the application handlers.
    return true;
}

QString HelpWindow::WriteCopy(const FileReference& folder, const QByteArray& bytes)
{
    const QString path = folder.Child(QStringLiteral("VantorelDocs.pdf")).NativePath();
    const auto fail = [&](const QString& reason) {
        throw IOException(QStringLiteral("Could not write %1: %2").arg(path, reason).toStdString());
    };
    // Written beside it and renamed over it: no half copy is left, and a link of that name
    // is replaced rather than followed.
    QTemporaryFile part(folder.NativePath() + QStringLiteral("/VantorelDocs.XXXXXX.part"));
    // A short write counts as a failure, just as a failed open does.
    if (!part.open() || part.write(bytes) != bytes.size())
        fail(part.errorString());
    // A non-empty reason from FlushToDisk aborts the write before the rename can put the name on
    // the new bytes.
    if (const QString reason = FlushToDisk(part); !reason.isEmpty())
        fail(reason);
    part.close();
    // Any failure before this point leaves the earlier copy under that name untouched.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Auto-removal is switched off only after the rename succeeds. On any earlier throw, the part
    // file is deleted when it goes out of scope.
    part.setAutoRemove(false);
    return path;
}

void HelpWindow::PushButton1_Action()
{
    const FileReference folder = CopyFolder() ? CopyFolder()() : FileReference();
    const QString where = folder.IsValid() ? folder.NativePath() : QStringLiteral("(no application-data folder)");
    const QByteArray manual = VantorelDocs();
    QString copy;
    // If the manual is empty or the folder is invalid, nothing is written and copy stays empty,
    // which leads to the "Could not open docs" message below.
    if (!manual.isEmpty() && folder.IsValid()) {
        try {
            copy = WriteCopy(folder, manual);
        } catch (const IOException& e) {
            ShowMessage(QString::fromStdString(e.what()));
            return;
        }
    }
    if (copy.isEmpty()) {
        ShowMessage(QStringLiteral("Could not open docs\n\nThe copy was to be written to the folder ") + where);
        return;
    }
    App* app = App::Instance();
    // A missing openUrl, or one that returns false, leaves the copy on disk and names it in the
    // message.
    if (!app || !app->openUrl || !app->openUrl(QUrl::fromLocalFile(copy)))
        ShowMessage(QStringLiteral("No program to open PDF files was found\n\nThe manual was written to ") + copy);
}
