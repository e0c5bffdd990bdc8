// SPDX-License-Identifier: MIT
// The shared lower part of the options dialogs.
#include "OptionsDialogFrame.h"

#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

OptionsDialogButtons AddOptionsDialogButtons(QDialog& dialog, QVBoxLayout& layout, int helpContext)
{
    OptionsDialogButtons buttons;
    buttons.useAsDefault = new QCheckBox(TranslateText(QStringLiteral("Use as default")), &dialog);
    buttons.useAsDefault->setObjectName(QStringLiteral("CheckBox_Default"));
    layout.addWidget(buttons.useAsDefault);

    auto* row = new QHBoxLayout;
    buttons.ok = new QPushButton(TranslateText(QStringLiteral("OK")), &dialog);
    buttons.ok->setObjectName(QStringLiteral("BitBtn_OK"));
    buttons.ok->setDefault(true);
    buttons.abort = new QPushButton(TranslateText(QStringLiteral("Abort")), &dialog);
    buttons.abort->setObjectName(QStringLiteral("BitBtn_Abort"));
    buttons.help = new QPushButton(TranslateText(QStringLiteral("&Help")), &dialog);
    buttons.help->setObjectName(QStringLiteral("BitBtn_Help"));
    row->addWidget(buttons.help);
    row->addStretch();
    row->addWidget(buttons.ok);
    row->addWidget(buttons.abort);
    layout.addLayout(row);

    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.abort, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(buttons.help, &QPushButton::clicked, &dialog, [helpContext] {
        if (ContextHelp* help = InstalledContextHelp())
            help->ShowContext(helpContext);
    });
    return buttons;
}
