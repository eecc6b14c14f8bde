// The Notes window: free text kept in the open FFT file's "NOTES.DAT", loaded when the window
// opens and saved whenever it closes. It stays with the file it loaded from: when the main
// window lets go of that file (another file opened, a run started, the window closed) or the
// program quits, the notes are saved into it and the window closes, so they never land in
// another file.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QTextEdit;
class VirtualVolume;

class NotesWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 600;
    static constexpr int Height = 400;

    // The open window, or a new one loaded from the main window's open FFT file; with no file
    // open it says so and closes (the result is then nullptr).
    static NotesWindow* Instance();
    static NotesWindow* Existing();

    // Where the main window's open FFT file comes from (the layer above installs it).
    using VolumeSource = std::function<std::shared_ptr<VirtualVolume>()>;
    static void SetVolumeSource(VolumeSource source);
    // The main window lets go of released (for next, which may be the same file): an open
    // window on released saves and closes. A failed save keeps it open on its own file.
    static void MainWindowLetsGo(const std::shared_ptr<VirtualVolume>& released,
                                 const std::shared_ptr<VirtualVolume>& next = nullptr);
    // Quitting: the open window saves and closes, whatever the save's outcome.
    static void CloseForQuit();

    QTextEdit* TextArea1() const { return textArea1_; }
    const std::shared_ptr<VirtualVolume>& Volume() const { return volume_; }

    // Saves; false (with a message) when the notes could not be saved.
    bool Event_CancelClose();
    bool _FileCloseWindow_Action();
    // The text exactly as held: toPlainText would turn no-break spaces into blanks.
    QString NotesText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    NotesWindow();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void AddMenuHandlers();
    bool Event_Open();

    QTextEdit* textArea1_ = nullptr;
    std::shared_ptr<VirtualVolume> volume_;
    // Loaded bytes that the text area cannot give back as they were (no valid UTF-8, too
    // long to show whole, mixed line ends) are rewritten only once the user edits them.
    bool keepUnlessEdited_ = false;
    QString lineEnd_ = QStringLiteral("\n");
    bool quitting_ = false;

    static QPointer<NotesWindow> instance_;
};
