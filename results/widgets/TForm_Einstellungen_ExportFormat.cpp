// SPDX-License-Identifier: MIT
// "Options : Export Format".
#include "TForm_Einstellungen_ExportFormat.h"

#include "DatePattern.h"
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "TextTranslation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// "Now" as a day number for the samples of the date/time list.
double NowDays()
{
    const QDateTime now = ClockNow();
    const QTime t = now.time();
    return EncodeDateTime(now.date().year(), now.date().month(), now.date().day(),
        t.hour() + t.minute() / 60.0 + t.second() / 3600.0);
}

} // namespace

TForm_Einstellungen_ExportFormat::TForm_Einstellungen_ExportFormat(
    ExportFormat& state, StoreDefaults storeDefaults, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_storeDefaults(std::move(storeDefaults))
{
    setObjectName(QStringLiteral("Form_Einstellungen_ExportFormat"));
    setWindowTitle(TranslateText("Options : Export Format"));

    m_header = new QCheckBox(TranslateText("Header Line"), this);
    m_header->setObjectName(QStringLiteral("CheckBox_Header"));
    m_header->setChecked(state.includeHeader);

    // Entry 0 is the elapsed hours; the others show the current date and time in their pattern.
    m_dateTime = new QComboBox(this);
    m_dateTime->setObjectName(QStringLiteral("ComboBox_DateTime"));
    const QStringList& patterns = ExportDatePatterns();
    const double now = NowDays();
    for (int i = 0; i < patterns.size(); ++i)
        m_dateTime->addItem(
            i == 0 ? TranslateText("consecutively numbered") : FormatDatePattern(patterns[i], now),
            patterns[i]);
    m_dateTime->setCurrentIndex(std::max(0, static_cast<int>(patterns.indexOf(state.dateFormat))));

    // A value format that is not offered shows no entry.
    m_valueFormat = new QComboBox(this);
    m_valueFormat->setObjectName(QStringLiteral("ComboBox_ValueFormat"));
    m_valueFormat->addItems(ExportValueFormats());
    m_valueFormat->setCurrentIndex(static_cast<int>(ExportValueFormats().indexOf(state.valueFormat)));

    auto* separatorBox = new QGroupBox(TranslateText("Separator"), this);
    auto* separatorLayout = new QHBoxLayout(separatorBox);
    m_separator = new QButtonGroup(this);
    m_separator->setObjectName(QStringLiteral("RadioGroup_Separator"));
    const char* captions[] = { "Spaces", "Tabulator", ";", "," };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(
            i < 2 ? TranslateText(captions[i]) : QString::fromLatin1(captions[i]), separatorBox);
        m_separator->addButton(b, i);
        separatorLayout->addWidget(b);
    }
    // Anything but a tab, ";" or "," counts as spaces.
    const int separator = static_cast<int>(ExportSeparators().indexOf(state.separator));
    m_separator->button(separator < 1 ? 0 : separator)->setChecked(true);

    m_default = new QCheckBox(TranslateText("Use as default"), this);
    m_default->setObjectName(QStringLiteral("CheckBox_Default"));

    m_ok = new QPushButton(TranslateText("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn_OK"));
    m_abort = new QPushButton(TranslateText("Abort"), this);
    m_abort->setObjectName(QStringLiteral("BitBtn_Abort"));
    m_help = new QPushButton(TranslateText("&Help"), this);
    m_help->setObjectName(QStringLiteral("BitBtn_Help"));
    for (QPushButton* b : { m_abort, m_help })
        b->setAutoDefault(false);

    auto* form = new QVBoxLayout(this);
    form->addWidget(m_header);
    form->addWidget(new QLabel(TranslateText("Date/Time"), this));
    form->addWidget(m_dateTime);
    form->addWidget(new QLabel(TranslateText("Value Format"), this));
    form->addWidget(m_valueFormat);
    form->addWidget(separatorBox);
    form->addWidget(m_default);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_abort);
    buttons->addWidget(m_help);
    form->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        TakeOver();
        accept();
    });
    connect(m_abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] { emit HelpRequested(HelpContext); });
}

void TForm_Einstellungen_ExportFormat::TakeOver()
{
    ExportFormat f;
    f.includeHeader = m_header->isChecked();
    f.dateFormat = m_dateTime->currentData().toString();
    f.valueFormat = m_valueFormat->currentIndex() < 0 ? QString() : m_valueFormat->currentText();
    f.separator = ExportSeparators().value(std::max(0, m_separator->checkedId()));
    m_state = f;
    if (m_default->isChecked() && m_storeDefaults)
        m_storeDefaults(f, SeparatorForOptions(f.separator));
}
