// The one save dialog of the program: the path it gives is the path written. A name typed
// without an extension gets the one given ("night" and "night." become "night.csv", "night.dat"
// stays), and the question whether to replace a file that is there is asked of that file, with
// its name shown as typed, never read as markup.
#pragma once

#include <QFileDialog>
#include <QString>

class SaveFileDialog : public QFileDialog {
    Q_OBJECT

public:
    // Empty text when cancelled. filter may be empty (all files); extension is without the dot,
    // empty for none.
    static QString Choose(QWidget* parent, const QString& prompt, const QString& suggestedName, const QString& filter,
                          const QString& extension);

    SaveFileDialog(QWidget* parent, const QString& prompt, const QString& filter, const QString& extension);
    // The file to be written, once the dialog was accepted.
    QString Chosen() const { return chosen_; }

    // The text of the replace question.
    static QString ReplaceQuestion(const QString& path);

public slots:
    void accept() override;

private:
    bool ConfirmReplace(const QString& path);

    QString extension_;
    QString chosen_;
};
