// SPDX-License-Identifier: MIT
// "Measured Data".
#include "TForm_Messadaten.h"

#include "BoundEdits.h"
#include "MeasuredDataImport.h"
#include "TForm_TimerMessDaten.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "WorkFolder.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void ShowError(QObject* owner, const QString& text)
{
    MessageInfo().Reset(owner);
    MessageInfo().SetMessage(31, text, true);
    MessageInfo().Show();
}

QString ChooseExistingFile(QWidget* parent, const QString& filter, const QString& current)
{
    return QFileDialog::getOpenFileName(parent, QString(), current, filter);
}

void FormatCurveLimits(Tkol_pKurve_TypLS& curves)
{
    for (int i = 0; i < curves.Count(); ++i)
        if (auto* curve = dynamic_cast<TKurve_TypLS*>(curves.Item(i)))
            curve->FormatLimits();
}

} // namespace

TForm_Messadaten::TForm_Messadaten(TMessDaten_TypLS& caseRecord, const QString& mFileName, QWidget* parent)
    : QDialog(parent)
    , m_case(caseRecord)
    , m_mFileName(mFileName)
    , m_chooser(ChooseExistingFile)
{
    m_case.KopiujNaP(m_copy);
    setObjectName(QStringLiteral("Form_Messadaten"));
    setWindowTitle(TranslateText("Measured Data"));

    auto* files = new QGridLayout;
    const auto row
        = [this, files](int r, const char* caption, const char* editName, int field, const char* buttonName) {
              files->addWidget(new QLabel(TranslateText(caption), this), r, 0);
              auto* edit = new tedit_typ(this);
              edit->setObjectName(QString::fromLatin1(editName));
              edit->AttachData(&m_copy, field);
              files->addWidget(edit, r, 1);
              auto* choose = new QPushButton(QStringLiteral("..."), this);
              choose->setObjectName(QString::fromLatin1(buttonName));
              choose->setAutoDefault(false);
              choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
              files->addWidget(choose, r, 2);
              return std::pair { edit, choose };
          };
    const auto [courses, chooseCourses]
        = row(0, "File : Courses", "Edit_Courses", TMessDaten_TypLS::fCoursesFileName, "Button1");
    const auto [profiles, chooseProfiles]
        = row(1, "File : Profiles", "Edit_Profiles", TMessDaten_TypLS::fProfilesFileName, "Button2");
    m_courses = courses;
    m_profiles = profiles;
    files->setColumnStretch(1, 1);

    m_analyse = new QPushButton(TranslateText("Analysing"), this);
    m_analyse->setObjectName(QStringLiteral("Button3"));
    m_ok = new QPushButton(TranslateText("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_abort = new QPushButton(TranslateText("Abort"), this);
    m_abort->setObjectName(QStringLiteral("BitBtn2"));
    auto* help = new QPushButton(TranslateText("&Help"), this);
    help->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : { m_analyse, m_abort, help })
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_analyse);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_abort);
    buttons->addWidget(help);
    auto* main = new QVBoxLayout(this);
    main->addLayout(files);
    main->addStretch(1);
    main->addLayout(buttons);
    resize(560, 150);

    connect(chooseCourses, &QPushButton::clicked, this, &TForm_Messadaten::Button1Click);
    connect(chooseProfiles, &QPushButton::clicked, this, &TForm_Messadaten::Button2Click);
    connect(m_analyse, &QPushButton::clicked, this, &TForm_Messadaten::Button3Click);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(HelpContext); });
}

TForm_Messadaten::~TForm_Messadaten()
{
    // The edits are bound to the copy, which goes before them.
    m_courses->AttachData(nullptr);
    m_profiles->AttachData(nullptr);
}

QString TForm_Messadaten::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file, with or without an extension.
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void TForm_Messadaten::Choose(tedit_typ* edit)
{
    const QString chosen = m_chooser(this, QtFilter(TranslateText(FileFilter)), edit->text());
    if (!chosen.isEmpty())
        edit->SetTextValue(chosen);
}

void TForm_Messadaten::Button1Click()
{
    Choose(m_courses);
}

void TForm_Messadaten::Button2Click()
{
    Choose(m_profiles);
}

void TForm_Messadaten::Button3Click()
{
    if (m_copy.GetString(TMessDaten_TypLS::fCoursesFileName).isEmpty()
        && m_copy.GetString(TMessDaten_TypLS::fProfilesFileName).isEmpty()) {
        ShowError(this, TranslateText("File Name for Profiles/Courses not defined"));
        return;
    }
    m_imported = true;
    TForm_TimerMessDaten window(m_copy, m_mFileName, this);
    window.exec();
}

void TForm_Messadaten::done(int result)
{
    const bool changed = !m_copy.IsEqual(m_case);
    if (result == QDialog::Accepted) {
        // The file first: the record goes into the case only together with the file it describes.
        if (m_imported && !CommitMeasuredImport(m_copy)) {
            ShowError(this,
                TranslateText("Result file for measured data (") + m_mFileName
                    + TranslateText(") cannot be created."));
            return;
        }
        if (changed) {
            FormatCurveLimits(m_copy.CoursesCurves());
            FormatCurveLimits(m_copy.ProfilesCurves());
            m_copy.KopiujNaP(m_case);
            m_caseChanged = true;
        }
    } else {
        if (changed && !ConfirmDiscardChanges(this))
            return;
        if (m_imported)
            DiscardMeasuredImport(m_mFileName);
    }
    QDialog::done(result);
}

bool ShowMeasuredDataDialog(TVariante_LSR& variant, QWidget* parent, const std::function<void(int)>& help)
{
    QString mFile;
    try {
        mFile = CaseResultFileName(MeasuredDataFileLetter, variant.Position);
    } catch (const EWorkFolder& error) {
        ShowError(parent, error.Message());
        return false;
    }
    TForm_Messadaten dialog(variant.MeasuredData(), mFile, parent);
    if (help)
        QObject::connect(&dialog, &TForm_Messadaten::HelpRequested, &dialog, help);
    dialog.exec();
    return dialog.CaseChanged();
}
