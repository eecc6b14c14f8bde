/*
 * Shows the modal crash dialog in plain text with Send Report as the default button and turns the
 * button clicked into a CrashChoice.
 */
#include "app/CrashDialog.h"

#include <QMessageBox>
#include <QPushButton>

CrashChoice ShowCrashDialog()
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Vantorel has encountered a problem"));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral(
        "Vantorel has encountered a problem.  To help us find the problem, please send a crash report. "
        "You can also continue running the program without sending a crash report, or quit."));
    QPushButton* send = box.addButton(QStringLiteral("Send Report"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    QPushButton* go_on = box.addButton(QStringLiteral("Continue"), QMessageBox::ActionRole);
    box.setDefaultButton(send);
    box.exec();
    const auto* clicked = box.clickedButton();
    if (clicked == send)
        return CrashChoice::SendReport;
    if (clicked == go_on)
        return CrashChoice::Continue;
    if (clicked == quit)
        return CrashChoice::Quit;
    // Reached when the clicked button is none of the three; App then takes the error as one that
    // ends the program.
    return CrashChoice::None;
}
