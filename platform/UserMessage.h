// The modal message boxes that lower layers ask for. The application installs the handler
// that shows them; a probe collects them. Asked for on any thread but the main one, a
// message raises ThreadAccessingUIException, as no widget may be touched there.
#pragma once

#include <QString>
#include <functional>

using MessageHandler = std::function<void(const QString&)>;

void SetMessageHandler(MessageHandler handler);
void ShowMessage(const QString& text);
