// Answers the next file dialog as a user does: the typed name in its name field, then its
// Open or Save button. A replace question that the dialog asks is answered too. What the
// dialog and the question showed is kept for the test.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

struct FileDialogAnswer {
    QString typed;
    bool replace = true; // the answer to a replace question
    // What the dialog showed.
    QString title;
    QStringList filters;
    bool answered = false;
    // The replace question, when one came.
    QString question;
    Qt::TextFormat questionFormat = Qt::AutoText;
};

// The caller keeps the answer; the poll ends with the dialog it answered.
inline void AnswerNextFileDialog(const std::shared_ptr<FileDialogAnswer>& answer)
{
    auto* poll = new QTimer;
    auto answered = std::make_shared<QPointer<QFileDialog>>();
    QObject::connect(poll, &QTimer::timeout, [poll, answer, answered] {
        QWidget* modal = QApplication::activeModalWidget();
        if (answer->answered) {
            QFileDialog* dialog = *answered;
            if (!dialog || !dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->parent() == dialog) {
                answer->question = box->text();
                answer->questionFormat = box->textFormat();
                box->button(answer->replace ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (modal == dialog && !answer->question.isEmpty()) {
                dialog->reject(); // still open after No: the user gives up
            }
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        *answered = dialog;
        answer->title = dialog->windowTitle();
        answer->filters = dialog->nameFilters();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons);
        // Set, not typed key by key: the name completer's popup would take the keys.
        name->setText(answer->typed);
        QPushButton* accept = buttons->button(
            dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
        ASSERT_TRUE(accept);
        answer->answered = true;
        // Clicked from the event loop: a question the click brings up runs its own loop, in
        // which this timer must still answer it.
        QMetaObject::invokeMethod(accept, &QPushButton::click, Qt::QueuedConnection);
    });
    poll->start(20);
}

inline std::shared_ptr<FileDialogAnswer> AnswerNextFileDialog(const QString& typed, bool replace = true)
{
    auto answer = std::make_shared<FileDialogAnswer>();
    answer->typed = typed;
    answer->replace = replace;
    AnswerNextFileDialog(answer);
    return answer;
}
