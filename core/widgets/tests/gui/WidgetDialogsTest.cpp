// SPDX-License-Identifier: MIT
// The message boxes, the warning dialog and form translation on real widgets (offscreen).
#include "../../../translation/tests/LanguageFileWriter.h"
#include "TForm_Warning.h"
#include "TInfo.h"
#include "TVELMDialog.h"
#include "TVELMTranslator.h"
#include "TextTranslation.h"
#include "WarningList.h"
#include "WidgetMessageHost.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One German language file for the whole run (the process-wide engine keeps the first font name).
class GermanLanguage : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("VELM.Ger"));
        WriteLanguageFile(file,
            { QStringLiteral("Warning\tWarnung"), QStringLiteral("Continue\tWeiter"),
                QStringLiteral("Cancel\tAbbrechen"), QStringLiteral("&Yes\t&Ja"),
                QStringLiteral("&No\t&Nein"), QStringLiteral("Case:\tFall:"),
                QStringLiteral("Settings\tEinstellungen"), QStringLiteral("Open\tÖffnen"),
                QStringLiteral("Name\tBezeichnung"), QStringLiteral("Red\tRot"),
                QStringLiteral("General\tAllgemein"), QStringLiteral("Layers\tSchichten"),
                QStringLiteral("Thickness\tDicke"), QStringLiteral("Enter a name\tName eingeben") });
        SetLanguageFile(file);
        InstallWidgetMessageHost();
    }

private:
    QTemporaryDir m_dir;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new GermanLanguage);

QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(WarningDialog, ShowsTheLinesTranslatedAndAnswers)
{
    TForm_Warning form;
    form.SetLines(
        { QStringLiteral("Case: 1\r\n---------------------"), QStringLiteral("\r\n- No rain data") });
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Warnung"));
    EXPECT_EQ(form.ContinueButton()->text(), QStringLiteral("Weiter"));
    EXPECT_EQ(form.CancelButton()->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(form.ContinueButton()->isDefault());
    EXPECT_TRUE(form.Memo()->isReadOnly());
    EXPECT_EQ(form.Memo()->toPlainText(), QStringLiteral("Case: 1\n---------------------\n\n- No rain data"));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Image()->geometry().topLeft(), QPoint(8, 13));
    EXPECT_EQ(form.Image()->size(), QSize(32, 32));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(WarningDialog, ScriptedUserContinuesOrCancels)
{
    QuestionOptions() = QuestionSwitches {};
    ClearWarningList();
    SetWarningContext(0);
    AddWarning(QStringLiteral("No rain data"));
    WidgetMessageHost& host = InstallWidgetMessageHost();
    QStringList seen;
    for (const bool pressContinue : { true, false }) {
        host.answerHook = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TForm_Warning&>(dialog);
            seen << form.Memo()->toPlainText();
            (pressContinue ? form.ContinueButton() : form.CancelButton())->click();
        };
        EXPECT_EQ(ShowWarningList(), pressContinue);
    }
    host.answerHook = nullptr;
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("Fall: 1\n---------------------\n\n- No rain data"));
}

TEST(MessageBoxes, ConfirmShowsTranslatedButtonsAndTakesTheAnswer)
{
    WidgetMessageHost& host = InstallWidgetMessageHost();
    QString caption;
    QStringList buttons;
    host.answerHook = [&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        caption = box.windowTitle();
        for (QAbstractButton* b : box.buttons())
            buttons << b->text();
        QAbstractButton* no = ButtonWithText(box, QStringLiteral("&Nein"));
        ASSERT_NE(no, nullptr);
        no->click();
    };
    TInfo& info = MessageInfo();
    info.Reset(nullptr);
    EXPECT_FALSE(info.Confirm(QStringLiteral("Delete all layers?")));
    host.answerHook = nullptr;
    EXPECT_EQ(caption, QStringLiteral("Warnung"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList { QStringLiteral("&Ja"), QStringLiteral("&Nein") }));
}

TEST(MessageBoxes, AnswersMapToTheirButtons)
{
    WidgetMessageHost& host = InstallWidgetMessageHost();
    const std::pair<int, QMessageBox::StandardButton> cases[] = {
        { MessageAnswer::Ok, QMessageBox::Ok },
        { MessageAnswer::Cancel, QMessageBox::Cancel },
        { MessageAnswer::Yes, QMessageBox::Yes },
        { MessageAnswer::No, QMessageBox::No },
    };
    for (const auto& [answer, button] : cases) {
        host.answerHook
            = [button](QDialog& dialog) { dynamic_cast<QMessageBox&>(dialog).button(button)->click(); };
        const int style = (button == QMessageBox::Yes || button == QMessageBox::No)
            ? MessageStyle::YesNoCancel
            : MessageStyle::OkCancel;
        EXPECT_EQ(ShowMessageBox(
                      nullptr, QStringLiteral("t"), QStringLiteral("c"), style | MessageStyle::IconError),
            answer);
    }
    host.answerHook = nullptr;
}

TEST(MessageBoxes, YesNoYesToAllOffersThreeButtons)
{
    WidgetMessageHost& host = InstallWidgetMessageHost();
    const std::pair<int, QMessageBox::StandardButton> cases[] = {
        { MessageAnswer::Yes, QMessageBox::Yes },
        { MessageAnswer::No, QMessageBox::No },
        { MessageAnswer::YesToAll, QMessageBox::YesToAll },
    };
    for (const auto& [answer, button] : cases) {
        QList<QMessageBox::StandardButton> shown;
        host.answerHook = [&shown, button](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            for (QAbstractButton* b : box.buttons())
                shown << box.standardButton(b);
            box.button(button)->click();
        };
        EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("t"), QStringLiteral("c"),
                      MessageStyle::YesNoYesToAll | MessageStyle::IconQuestion),
            answer);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown,
            (QList<QMessageBox::StandardButton> {
                QMessageBox::Yes, QMessageBox::YesToAll, QMessageBox::No }));
    }
    host.answerHook = nullptr;
}

// A box with a help context has a Help button: it shows that help context and the box stays until one
// of its answers is clicked; a box without one has no Help button.
TEST(MessageBoxes, HelpShowsTheContextAndKeepsTheBox)
{
    struct RecordingHelp final : ContextHelp {
        void ShowContext(int helpContext) override { shown << helpContext; }
        QList<int> shown;
    } help;
    ScopedContextHelp scopedHelp(help);
    WidgetMessageHost& host = InstallWidgetMessageHost();
    int rounds = 0;
    QStringList texts;
    host.answerHook = [&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ++rounds;
        QAbstractButton* helpButton = box.button(QMessageBox::Help);
        ASSERT_NE(helpButton, nullptr);
        texts << helpButton->text();
        QAbstractButton* target = rounds < 3 ? helpButton : box.button(QMessageBox::No);
        QTest::mouseClick(target, Qt::LeftButton);
    };
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Ignore?"), QStringLiteral("c"),
                  MessageStyle::YesNo | MessageStyle::IconWarning, 5011),
        MessageAnswer::No);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(help.shown, (QList<int> { 5011, 5011 }));
    EXPECT_EQ(texts.front(), QStringLiteral("&Help"));

    bool hasHelp = true;
    host.answerHook = [&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        hasHelp = box.button(QMessageBox::Help) != nullptr;
        box.button(QMessageBox::Ok)->click();
    };
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("t"), QStringLiteral("c"), MessageStyle::Ok),
        MessageAnswer::Ok);
    EXPECT_FALSE(hasHelp);
    host.answerHook = nullptr;
}

TEST(FormTranslation, CaptionsItemsAndFontsComeBackTranslated)
{
    QDialog form;
    form.setObjectName(QStringLiteral("Form_Settings"));
    form.setWindowTitle(QStringLiteral("Settings"));
    auto* label = new QLabel(QStringLiteral("Name"), &form);
    auto* button = new QPushButton(QStringLiteral("&Open..."), &form);
    button->setToolTip(QStringLiteral("Open"));
    auto* edit = new QLineEdit(&form);
    edit->setPlaceholderText(QStringLiteral("Enter a name"));
    auto* combo = new QComboBox(&form);
    combo->addItems({ QStringLiteral("Blue"), QStringLiteral("Red") });
    combo->setCurrentIndex(1);
    auto* tabs = new QTabWidget(&form);
    auto* page = new QGroupBox(QStringLiteral("Layers"));
    tabs->addTab(page, QStringLiteral("General"));
    auto* table = new QTableWidget(2, 2, page);
    table->setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Thickness") });

    auto* translator = new TVELMTranslator(&form);
    translator->RunFormCreate();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(label->text(), QStringLiteral("Bezeichnung"));
    EXPECT_EQ(button->text(), QString::fromUtf8("&Öffnen..."));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Name eingeben"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Rot"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(page->title(), QStringLiteral("Schichten"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Dicke"));
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_Settings"));
    // The language file has no "FontName" line.
    EXPECT_EQ(label->font().family(), QStringLiteral("Microsoft Sans Serif"));
}
