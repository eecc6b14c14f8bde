#include "app/SaveFileDialog.h"

#include "platform/FileReference.h"

#include <QFileInfo>
#include <QMessageBox>

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& prompt, const QString& filter, const QString& extension)
    : QFileDialog(parent, prompt, QString(), filter), extension_(extension)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setDefaultSuffix(extension);
    // Qt's own question would name the typed file, not the one written, and reads a name
    // that looks like markup as markup.
    setOption(QFileDialog::DontConfirmOverwrite);
    // A native dialog has closed by the time it says a name was chosen: a No to the question
    // would leave this dialog waiting with nothing on screen.
    setOption(QFileDialog::DontUseNativeDialog);
}

QString SaveFileDialog::Choose(QWidget* parent, const QString& prompt, const QString& suggestedName,
                               const QString& filter, const QString& extension)
{
    SaveFileDialog dialog(parent, prompt, filter, extension);
    dialog.selectFile(suggestedName);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

QString SaveFileDialog::ReplaceQuestion(const QString& path)
{
    return QFileInfo(path).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?");
}

void SaveFileDialog::accept()
{
    const QStringList typed = selectedFiles();
    if (typed.size() != 1 || QFileInfo(typed.first()).isDir())
        return QFileDialog::accept(); // a folder is entered, not chosen
    const QString path = WithDefaultExtension(typed.first(), extension_);
    if (QFileInfo(path).isDir()) {
        setDirectory(path);
        return;
    }
    if (QFileInfo::exists(path) && !ConfirmReplace(path))
        return;
    chosen_ = path;
    QFileDialog::accept();
}

bool SaveFileDialog::ConfirmReplace(const QString& path)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), ReplaceQuestion(path), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
