#include "app/NotesWindow.h"

#include "app/MainMenuBar.h"
#include "fftfile/NotesFile.h"
#include "fftfile/VirtualVolume.h"
#include "platform/Exceptions.h"
#include "platform/UserMessage.h"

#include <QCloseEvent>
#include <QDir>
#include <QStringDecoder>
#include <QTextEdit>

QPointer<NotesWindow> NotesWindow::instance_;

namespace {

NotesWindow::VolumeSource& Source()
{
    static NotesWindow::VolumeSource source;
    return source;
}

// Larger notes are shown cut and kept as they are unless edited.
constexpr int64_t kMaxShownBytes = 64 * 1024 * 1024;

// Wrapping at word boundaries lays a run with no break in it out in time that grows with the
// square of its length: a megabyte of zeros held the window for over a minute. Text holding
// such a run is wrapped anywhere, at a cost per character whatever the runs.
constexpr qsizetype kLongestWordWrapped = 4096;

bool HasUnbrokenRun(const QString& text, qsizetype longest)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longest)
            return true;
    }
    return false;
}

} // namespace

void NotesWindow::SetVolumeSource(VolumeSource source) { Source() = std::move(source); }

NotesWindow* NotesWindow::Instance()
{
    if (instance_)
        return instance_;
    auto* window = new NotesWindow;
    instance_ = window;
    if (!window->Event_Open()) {
        window->volume_.reset();
        window->hide();
        window->deleteLater();
        instance_.clear();
        return nullptr;
    }
    return window;
}

NotesWindow* NotesWindow::Existing() { return instance_; }

void NotesWindow::MainWindowLetsGo(const std::shared_ptr<VirtualVolume>& released,
                                   const std::shared_ptr<VirtualVolume>& next)
{
    NotesWindow* window = instance_;
    if (!window || !released || released == next || window->volume_ != released)
        return;
    window->close();
}

void NotesWindow::CloseForQuit()
{
    if (NotesWindow* window = instance_) {
        window->quitting_ = true;
        window->close();
    }
}

NotesWindow::NotesWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("NotesWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
}

void NotesWindow::Layout()
{
    setWindowTitle(QStringLiteral("Notes"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(64, 64);
    resize(Width, Height);
}

void NotesWindow::CreateControls() { _CreateControls0(); }

void NotesWindow::_CreateControls0()
{
    textArea1_ = new QTextEdit(this);
    textArea1_->setObjectName(QStringLiteral("TextArea1"));
    textArea1_->setGeometry(0, 0, Width, Height);
    textArea1_->setAcceptRichText(true);
    textArea1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textArea1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textArea1_->setTabChangesFocus(true);
}

void NotesWindow::resizeEvent(QResizeEvent*) { textArea1_->setGeometry(rect()); }

void NotesWindow::AddMenuHandlers()
{
    MainMenuBar::Shared().WindowHandlers(this).AddMenuHandler(QStringLiteral("FileCloseWindow"),
                                                              MenuHandlers::Plain([this] {
                                                                  return _FileCloseWindow_Action();
                                                              }));
}

bool NotesWindow::Event_Open()
{
    volume_ = Source() ? Source()() : nullptr;
    if (!volume_) {
        ShowMessage(QStringLiteral("No FFT file open"));
        return false;
    }
    const std::optional<QByteArray> bytes = NotesFile::ReadBytes(*volume_, kMaxShownBytes + 1);
    if (!bytes)
        return true;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes->left(kMaxShownBytes));
    // The text area keeps one kind of line end; notes written with "\r\n" throughout get it back.
    lineEnd_ = text.contains(QStringLiteral("\r\n")) && text.count(u'\n') == text.count(QStringLiteral("\r\n"))
                   ? QStringLiteral("\r\n")
                   : QStringLiteral("\n");
    if (HasUnbrokenRun(text, kLongestWordWrapped))
        textArea1_->setWordWrapMode(QTextOption::WrapAnywhere);
    textArea1_->setPlainText(text);
    textArea1_->document()->setModified(false);
    keepUnlessEdited_ = utf8.hasError() || bytes->size() > kMaxShownBytes || NotesText() != text;
    return true;
}

QString NotesWindow::NotesText() const
{
    QString text = textArea1_->document()->toRawText();
    // Paragraph ends are the line ends that were typed or loaded.
    text.replace(QChar::ParagraphSeparator, lineEnd_);
    return text;
}

bool NotesWindow::Event_CancelClose()
{
    if (!volume_) {
        ShowMessage(QStringLiteral("No FFT file open, could not save notes"));
        return true;
    }
    if (keepUnlessEdited_ && !textArea1_->document()->isModified())
        return true;
    try {
        NotesFile::Write(*volume_, NotesText());
    } catch (const IOException& e) {
        // The container replaces the notes in one transaction: the notes there before stay.
        ShowMessage(QStringLiteral("Could not write the notes into %1: %2")
                        .arg(QDir::toNativeSeparators(volume_->Path()), QString::fromStdString(e.what())));
        return false;
    }
    return true;
}

bool NotesWindow::_FileCloseWindow_Action()
{
    close();
    return true;
}

void NotesWindow::closeEvent(QCloseEvent* event)
{
    if (!Event_CancelClose() && !quitting_) {
        event->ignore();
        return;
    }
    volume_.reset();
    event->accept();
}
