// The setup dialog's custom channel list: the Custom Channels window's text or the WX list.
#include "setup/OpenIqFilesWindow.h"

#include "app/App.h"
#include "app/CustomChannelsWindow.h"
#include "platform/UserMessage.h"
#include "setup/SetupRules.h"

#include <QCheckBox>

void OpenIqFilesWindow::customCarrierText(const QString& text)
{
    const CustomChannels parsed = ParseCustomChannels(text);
    if (App* app = App::Instance())
        app->customCarrierString = parsed.storedText;
    freqs = parsed.freqs;
    ShowMessage(parsed.message);
}

void OpenIqFilesWindow::customChannelsCheckBox_Action()
{
    if (customChannelsCheckBox_->isChecked()) {
        // Set reaches whichever setup dialog is open then, or a new one.
        CustomChannelsWindow::SetTextReceiver([](const QString& text) { Instance()->customCarrierText(text); });
        CustomChannelsWindow* window = CustomChannelsWindow::Instance();
        window->show();
        window->raise();
        kHz10CheckBox_->setEnabled(false);
        kHz9CheckBox_->setEnabled(false);
    } else {
        kHz10CheckBox_->setEnabled(true);
        kHz9CheckBox_->setEnabled(true);
    }
    UpdateNotes();
}

void OpenIqFilesWindow::CheckBoxNoaa_Action()
{
    if (!checkBoxNoaa_->isChecked())
        return;
    // Each untick raises that box's own handler.
    kHz10CheckBox_->setChecked(false);
    kHz9CheckBox_->setChecked(false);
    ndbCheckBox_->setChecked(false);
    customChannelsCheckBox_->setChecked(false);
    customCarrierText(kWxChannels);
}
