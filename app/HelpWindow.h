// The Help window: the manual as fixed text, and a button that hands the PDF manual to the
// system's viewer through a copy in the application-data folder.
#pragma once

#include "platform/FileReference.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class QTextEdit;

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 600;
    static constexpr int Height = 400;
    static constexpr int ButtonStrip = 37;

    // The open window, or a new one (not yet shown).
    static HelpWindow* Instance();
    static HelpWindow* Existing();

    // The manual as the window shows it (embedded in the program).
    static QString ManualText();
    // Where the copy is written; tests point it elsewhere.
    static std::function<FileReference()>& CopyFolder();

    QTextEdit* TextArea1() const { return textArea1_; }
    QPushButton* PushButton1() const { return pushButton1_; }

    // Writes "VantorelDocs.pdf" whole (never through a link of that name) and opens it. A
    // copy that cannot be written says "Could not write" with the reason, the copy there
    // before kept as it was; a manual that is missing says "Could not open docs" and names the
    // folder; a copy that no program opens says so and names the copy.
    void PushButton1_Action();
    bool _FileCloseWindow_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HelpWindow();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void AddMenuHandlers();
    // The copy's path; raises IOException with the reason when it cannot be written whole.
    static QString WriteCopy(const FileReference& folder, const QByteArray& bytes);

    QTextEdit* textArea1_ = nullptr;
    QPushButton* pushButton1_ = nullptr;

    static QPointer<HelpWindow> instance_;
};
