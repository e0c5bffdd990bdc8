// SPDX-License-Identifier: MIT
// Message boxes and the warning list as Qt dialogs, and the widget texts the translator reaches.
#include "WidgetMessageHost.h"

#include "TForm_Warning.h"
#include "TPropTrans.h"
#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBox>
#include <QTreeWidget>

namespace {

QWidget* OwnerWidget(QObject* owner)
{
    if (auto* widget = qobject_cast<QWidget*>(owner))
        return widget->window();
    return QApplication::activeWindow();
}

QMessageBox::StandardButtons ButtonsOf(int style)
{
    switch (style & MessageStyle::ButtonMask) {
    case MessageStyle::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageStyle::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MessageStyle::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageStyle::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageStyle::YesNoYesToAll:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll;
    case MessageStyle::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(int style)
{
    switch (style & MessageStyle::IconMask) {
    case MessageStyle::IconError:
        return QMessageBox::Critical;
    case MessageStyle::IconQuestion:
        return QMessageBox::Question;
    case MessageStyle::IconWarning:
        return QMessageBox::Warning;
    case MessageStyle::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Abort:
        return MessageAnswer::Abort;
    case QMessageBox::Retry:
        return MessageAnswer::Retry;
    case QMessageBox::Ignore:
        return MessageAnswer::Ignore;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::YesToAll:
        return MessageAnswer::YesToAll;
    default:
        return MessageAnswer::None;
    }
}

void ScheduleAnswer(const std::function<void(QDialog&)>& hook, QDialog& dialog)
{
    if (!hook)
        return;
    QPointer<QDialog> guard(&dialog);
    QTimer::singleShot(0, &dialog, [hook, guard] {
        if (guard)
            hook(*guard);
    });
}

void TranslateWidgetExtras(TPropTrans& engine, QObject& object)
{
    if (auto* combo = qobject_cast<QComboBox*>(&object)) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, engine.Translate(combo->itemText(i)));
    } else if (auto* list = qobject_cast<QListWidget*>(&object)) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(engine.Translate(list->item(i)->text()));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&object)) {
        if (QTreeWidgetItem* header = tree->headerItem())
            for (int c = 0; c < header->columnCount(); ++c)
                header->setText(c, engine.Translate(header->text(c)));
    } else if (auto* table = qobject_cast<QTableWidget*>(&object)) {
        for (int c = 0; c < table->columnCount(); ++c)
            if (QTableWidgetItem* item = table->horizontalHeaderItem(c))
                item->setText(engine.Translate(item->text()));
        for (int r = 0; r < table->rowCount(); ++r)
            if (QTableWidgetItem* item = table->verticalHeaderItem(r))
                item->setText(engine.Translate(item->text()));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(&object)) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabText(i, engine.Translate(tabs->tabText(i)));
            tabs->setTabToolTip(i, engine.Translate(tabs->tabToolTip(i)));
        }
    } else if (auto* toolBox = qobject_cast<QToolBox*>(&object)) {
        for (int i = 0; i < toolBox->count(); ++i)
            toolBox->setItemText(i, engine.Translate(toolBox->itemText(i)));
    }
    if (auto* widget = qobject_cast<QWidget*>(&object)) {
        const QString family = engine.GetFontName();
        if (widget->font().family() != family) {
            QFont font = widget->font();
            font.setFamily(family);
            widget->setFont(font);
        }
    }
}

} // namespace

int WidgetMessageHost::ShowMessage(const MessageRequest& request)
{
    QMessageBox box(IconOf(request.style), request.caption, request.text, ButtonsOf(request.style),
        OwnerWidget(request.owner));
    QAbstractButton* help = nullptr;
    if (request.helpContext != 0) {
        help = box.addButton(QMessageBox::Help);
        help->setText(TranslateText(QStringLiteral("&Help")));
    }
    for (;;) {
        ScheduleAnswer(answerHook, box);
        const int answer = box.exec();
        // Help shows the help and asks again: the box stays until one of its answers is chosen.
        if (help == nullptr || box.clickedButton() != help)
            return AnswerOf(answer);
        if (ContextHelp* contextHelp = InstalledContextHelp())
            contextHelp->ShowContext(request.helpContext);
    }
}

bool WidgetMessageHost::ShowWarnings(QObject* owner, const QStringList& lines)
{
    TForm_Warning form(OwnerWidget(owner));
    form.SetLines(lines);
    ScheduleAnswer(answerHook, form);
    return form.exec() == QDialog::Accepted;
}

WidgetMessageHost& InstallWidgetMessageHost()
{
    static WidgetMessageHost host;
    SetMessageHost(&host);
    InstallWidgetTranslation();
    return host;
}

void InstallWidgetTranslation()
{
    TranslationEngine().SetObjectExtension(TranslateWidgetExtras);
}
