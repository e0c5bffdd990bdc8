// SPDX-License-Identifier: MIT
// The options page of the unit system and the heat-transfer form.
#include "TForm_Einstellungen.h"

#include "ApplicationShell.h"
#include "BoundEdits.h"
#include "DatabaseServices.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TInfo.h"
#include "TOptionen.h"
#include "TPQTable.h"
#include "TVELMDialog.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "UnitSystem.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Quantities of the heat-transfer items: coefficient and resistance.
constexpr int32_t kHeatTransferCoefficient = 13;
constexpr int32_t kHeatTransferResistance = 10;

// The wait cursor for a scope, taken back on every path.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The surface transfer record of the current component; null without one.
TOberflacheUbergang_LSR* CurrentSurface()
{
    TBauteil_LSR* component = CurrentProgramContext().currentComponent;
    return component ? &component->Surface : nullptr;
}

} // namespace

TForm_Einstellungen::TForm_Einstellungen(Tstan* programState, QWidget* parent)
    : QDialog(parent)
    , m_state(programState)
{
    setObjectName(QStringLiteral("Form_Einstellungen"));
    setWindowTitle(TranslateText(QStringLiteral("Options : Unit System")));
    auto* layout = new QVBoxLayout(this);

    auto* units = new QGroupBox(TranslateText(QStringLiteral("Unit System")), this);
    units->setObjectName(QStringLiteral("GroupBox_Units"));
    auto* unitsLayout = new QVBoxLayout(units);
    m_si = new QRadioButton(TranslateText(QStringLiteral("SI (International System of Units)")), units);
    m_si->setObjectName(QStringLiteral("RadioButton_SI"));
    m_ip = new QRadioButton(TranslateText(QStringLiteral("IP (Inch-Pound System of Units)")), units);
    m_ip->setObjectName(QStringLiteral("RadioButton_IP"));
    unitsLayout->addWidget(m_si);
    unitsLayout->addWidget(m_ip);
    layout->addWidget(units);

    m_heatTransfer = new TRadioG(this);
    m_heatTransfer->setObjectName(QStringLiteral("RadioGroup_HeatTransfer"));
    m_heatTransfer->setTitle(TranslateText(QStringLiteral("Heat Transfer")));
    m_heatTransfer->setEnabled(true);
    layout->addWidget(m_heatTransfer);

    m_useAsDefault = new QCheckBox(TranslateText(QStringLiteral("Use as default")), this);
    m_useAsDefault->setObjectName(QStringLiteral("CheckBox_Default"));
    layout->addWidget(m_useAsDefault);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("BitBtn_OK"));
    m_ok->setDefault(true);
    m_abort = new QPushButton(TranslateText(QStringLiteral("Abort")), this);
    m_abort->setObjectName(QStringLiteral("BitBtn_Abort"));
    m_help = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    m_help->setObjectName(QStringLiteral("BitBtn_Help"));
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_abort);
    layout->addLayout(buttons);

    (IsIPUnits() ? m_ip : m_si)->setChecked(true);
    RebuildHeatTransferItems();
    const TOberflacheUbergang_LSR* surface = CurrentSurface();
    const int form = surface ? surface->GetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm)
                             : OptionsHeatTransferForm();
    {
        const QSignalBlocker block(m_heatTransfer);
        m_heatTransfer->SetItemIndex(form == 0 ? 0 : 1);
    }

    connect(m_si, &QRadioButton::clicked, this, [this] { RebuildHeatTransferItems(); });
    connect(m_ip, &QRadioButton::clicked, this, [this] { RebuildHeatTransferItems(); });
    connect(m_ok, &QPushButton::clicked, this, &TForm_Einstellungen::accept);
    connect(m_abort, &QPushButton::clicked, this, &TForm_Einstellungen::reject);
    connect(m_help, &QPushButton::clicked, this, [] {
        if (ContextHelp* help = InstalledContextHelp())
            help->ShowContext(HelpContextId);
    });
}

int TForm_Einstellungen::CheckedUnitSystem() const
{
    return m_ip->isChecked() ? 1 : 0;
}

void TForm_Einstellungen::RebuildHeatTransferItems()
{
    const int system = CheckedUnitSystem();
    const int selected = m_heatTransfer->ItemIndex();
    const QSignalBlocker block(m_heatTransfer);
    m_heatTransfer->SetItems({
        TranslateText(QStringLiteral("Coefficient")) + QStringLiteral(" [")
            + PQUnitText(kHeatTransferCoefficient, system, false) + u']',
        TranslateText(QStringLiteral("Resistance")) + QStringLiteral(" [")
            + PQUnitText(kHeatTransferResistance, system, false) + u']',
    });
    m_heatTransfer->SetItemIndex(selected);
}

void TForm_Einstellungen::accept()
{
    bool changed = false;
    const int system = CheckedUnitSystem();
    if (system != GetUnitSystem()) {
        TInfo& info = MessageInfo();
        info.Reset(this);
        const QString question = TranslateText(QStringLiteral("Attention !")) + u'\n'
            + TranslateText(QStringLiteral("Rounding errors are possible.")) + u'\n'
            + TranslateText(QStringLiteral("Continue ?"));
        if (info.Confirm(question)) {
            UnitSystemScope switched(system);
            switched.Keep();
            // Rebuilt in the new units on next use.
            ReleaseDatabaseHelpWindows();
            changed = true;
        }
    }
    const int form = m_heatTransfer->ItemIndex() < 0 ? 1 : m_heatTransfer->ItemIndex();
    if (TOberflacheUbergang_LSR* surface = CurrentSurface();
        surface && surface->GetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm) != form) {
        surface->SetSmallInt(TOberflacheUbergang_LSR::fHeatTransferForm, int16_t(form));
        changed = true;
    }
    if (changed) {
        WaitCursor wait;
        Shell().UnitSystemChanged();
        Shell().ActivateSelectedNode();
    }
    if (m_useAsDefault->isChecked() && m_state) {
        m_state->Options().SetSmallInt(TOptionen::fUnitsID, int16_t(GetUnitSystem()));
        m_state->Options().SetSmallInt(TOptionen::fHeattransferID, int16_t(form));
    }
    QDialog::accept();
}
