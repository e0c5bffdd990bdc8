// SPDX-License-Identifier: MIT
// The language dialog.
#include "TFormOptionLanguage.h"

#include "ImageLists.h"
#include "LanguageChoice.h"
#include "MessageHost.h"
#include "TOptionen.h"
#include "TextTranslation.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Each item on its cleared rectangle: the flag of its position at +2, +2, the text from 19 px, one line,
// vertically centred.
class FlagDelegate final : public QStyledItemDelegate {
public:
    FlagDelegate(const ImageList& flags, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_flags(flags)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        if (index.row() < m_flags.Count())
            m_flags.Draw(*painter, option.rect.left() + 2, option.rect.top() + 2, index.row());
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(19, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    }

private:
    const ImageList& m_flags;
};

bool ProgramSibling(const QString& programFile, const char* extension)
{
    const QFileInfo program(programFile);
    return QFileInfo::exists(
        program.dir().filePath(program.completeBaseName() + QLatin1Char('.') + QLatin1String(extension)));
}

// The language the program shows: the options' one when its file is installed, else its own English (an
// options file may name a language whose file is missing).
int LanguageInForce(const TOptionen& options, const QString& programFile)
{
    constexpr int kEnglish = 1;
    const int chosen = options.GetSmallInt(TOptionen::fLanID);
    return LanguageFileInstalled(programFile, chosen) ? chosen : kEnglish;
}

} // namespace

TFormOptionLanguage::TFormOptionLanguage(const QStringList& languageNames, TOptionen& options,
    const TDataModule1& images, const QString& programFile, QWidget* parent)
    : QDialog(parent)
    , m_options(options)
    , m_programFile(programFile)
    , m_current(LanguageInForce(options, programFile))
{
    setObjectName(QStringLiteral("TFormOptionLanguage"));
    setWindowTitle(TranslateText(QStringLiteral("Options")) + QStringLiteral(": ")
        + TranslateText(QStringLiteral("Language")));
    auto* top = new QVBoxLayout(this);
    coxLanguage = new QComboBox(this);
    coxLanguage->setObjectName(QStringLiteral("coxLanguage"));
    coxLanguage->setItemDelegate(new FlagDelegate(images.ImageList3(), coxLanguage));
    const int offered = OfferedLanguageCount(
        int(languageNames.size()), ProgramSibling(programFile, "Chn"), ProgramSibling(programFile, "Kor"));
    for (int i = 0; i < offered; ++i)
        coxLanguage->addItem(languageNames[i].isEmpty() ? QString::number(i) : languageNames[i]);
    coxLanguage->setCurrentIndex(m_current >= 0 && m_current < offered ? m_current : -1);
    lblRestart = new QLabel(TranslateText(QStringLiteral("Restart required")), this);
    lblRestart->setObjectName(QStringLiteral("lblRestart"));
    auto* languageLabel = new QLabel(TranslateText(QStringLiteral("Language")) + u':', this);
    languageLabel->setBuddy(coxLanguage);
    top->addWidget(languageLabel);
    top->addWidget(coxLanguage);
    top->addWidget(lblRestart);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    auto update = [this] { lblRestart->setEnabled(coxLanguage->currentIndex() != m_current); };
    connect(coxLanguage, &QComboBox::currentIndexChanged, this, update);
    update();
    connect(btnOK, &QPushButton::clicked, this, &TFormOptionLanguage::Confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The window manager shortens a title wider than the window; the frame's buttons take about as much
    // room again as the title's margins.
    setMinimumWidth(
        fontMetrics().horizontalAdvance(windowTitle()) + 8 * fontMetrics().averageCharWidth() + 96);
}

void TFormOptionLanguage::Confirm()
{
    const int position = coxLanguage->currentIndex();
    if (position < 0)
        return;
    // A language whose file is not installed cannot be shown after the restart: the user is told, and
    // the current language stays.
    if (position != m_current && !LanguageFileInstalled(m_programFile, position)) {
        const QString current = m_current >= 0 && m_current < coxLanguage->count()
            ? coxLanguage->itemText(m_current)
            : TranslateText(QStringLiteral("English"));
        ShowMessageBox(this,
            TranslateFormat(
                QStringLiteral("The language file \"%s\" of %s is not installed.%sThe language stays %s."),
                LanguageFileFor(m_programFile, position), coxLanguage->currentText(), QStringLiteral("\n"),
                current),
            windowTitle(), MessageStyle::Ok | MessageStyle::IconWarning);
        reject();
        return;
    }
    if (ApplyLanguageChoice(m_options, position, m_programFile))
        accept();
    else
        reject();
}
