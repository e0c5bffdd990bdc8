// SPDX-License-Identifier: MIT
// Message boxes and the warning list as Qt dialogs, and the widget texts the translator reaches.
#pragma once

#include "MessageHost.h"

#include <functional>

class QDialog;

// Shows each request as a modal message box or warning dialog over its owner (or the active window).
class WidgetMessageHost : public MessageHost {
public:
    int ShowMessage(const MessageRequest& request) override;
    bool ShowWarnings(QObject* owner, const QStringList& lines) override;

    // When set, called with each dialog once its modal loop runs, so that a test can answer it
    // (click a button, accept or reject).
    std::function<void(QDialog& dialog)> answerHook;
};

// The process-wide widget host; installs it as the message host and the widget translation below.
WidgetMessageHost& InstallWidgetMessageHost();

// Lets the translator reach what widgets hold outside their properties: combo box, list, tree and table
// items and headers, tab and tool box page texts, and the language's font on every widget.
void InstallWidgetTranslation();
