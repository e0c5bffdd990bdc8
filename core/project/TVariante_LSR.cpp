// SPDX-License-Identifier: MIT
// The case record, the case list and the current-case operations.
#include "TVariante_LSR.h"

#include "DatabaseServices.h"
#include "ProgramContext.h"
#include "ResultServices.h"
#include "TBauteil_LSR.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TKlima_LSR.h"
#include "TPTFiler.h"
#include "TSteuerParameter_LSR.h"
#include "TextTranslation.h"

#include <QDomElement>

namespace {

TLista_TVariante_LSR* g_openCases = nullptr;

} // namespace

TVariante_LSR::TVariante_LSR()
    : TLS_Typ(QString())
{
    AddTypedField(lkBoolean, 1, false, QStringLiteral("IsActive"));
    AddTypedField(lkText, 70, false, QStringLiteral("Name"));
    AddTypedField(lkText, 200, false, QStringLiteral("Comment"));
    AddTypedField(lkLongInt, 4, false, QStringLiteral("CaseID"));

    m_components
        = std::make_unique<Tlista_TBauteilR>(QStringLiteral(".Construction"), QStringLiteral("Component"));
    m_components->Add(std::make_unique<TBauteil_LSR>());
    m_control = std::make_unique<TSteuerParameter_LSR>();
    m_climate = std::make_unique<TKlima_LSR>();
    m_film = std::make_unique<TFilmParameter_LSR>();
    m_statistics = std::make_unique<TErgRechnung_LSR>();
    m_graphs = std::make_unique<TGrafika_TypLS>();
    m_measured = std::make_unique<TMessDaten_TypLS>();
    m_statistics->ControlParameters = m_control.get();
    // The filer sees the first component only (SaveChildren, LoadChildren); the older layouts the list.
    AddChild(*m_components, kChildInBlocks | kChildCompared | kChildCopied);
    // Through the XML filer a sub-record whose section is missing is left as it is.
    for (TLS_Typ* child : std::initializer_list<TLS_Typ*> { m_control.get(), m_climate.get(), m_film.get(),
             m_statistics.get(), m_graphs.get(), m_measured.get() })
        AddChild(*child, kChildEverywhere | kChildKeptWhenAbsent);
    // Last: the overview reads the case.
    m_overview = MakeQuickResultOverview(*this);
}

TVariante_LSR::~TVariante_LSR()
{
    // The overview may refer to the case's records: it goes first.
    m_overview.reset();
    if (CurrentProgramContext().currentCase == this) {
        CurrentProgramContext().currentCase = nullptr;
        CurrentProgramContext().currentComponent = nullptr;
    }
}

TBauteil_LSR& TVariante_LSR::Component()
{
    if (m_components->Count() == 0)
        m_components->Add(std::make_unique<TBauteil_LSR>());
    return *m_components->At(0);
}

const TBauteil_LSR& TVariante_LSR::Component() const
{
    return const_cast<TVariante_LSR*>(this)->Component();
}

// ---------------------------------------------------------------------------------------------------
// Persistence, copy, compare

void TVariante_LSR::SaveChildren()
{
    Component().Save();
    TLS_Typ::SaveChildren();
}

void TVariante_LSR::LoadChildren(TDocFile* source)
{
    if (!source && !RecordSectionAbsent(Component()))
        Component().Load(nullptr);
    TLS_Typ::LoadChildren(source);
    AfterChildrenRead();
}

void TVariante_LSR::ReadFromFile(QIODevice& file)
{
    TLS_Typ::ReadFromFile(file);
    AfterChildrenRead();
}

void TVariante_LSR::AfterChildrenRead()
{
    // Every consumer works on the first component: a stored list without one keeps a default component.
    Component();
    // The profiles' names and labels are not stored.
    m_control->NumberProfiles();
}

void TVariante_LSR::KopiujNaP(TLS_Typ& destination) const
{
    if (&destination == this)
        return;
    TLS_Typ::KopiujNaP(destination);
    if (auto* target = dynamic_cast<TVariante_LSR*>(&destination))
        target->Component();
}

// ---------------------------------------------------------------------------------------------------
// Tree, current case

QString TVariante_LSR::Caption() const
{
    QString caption = TranslateText(QStringLiteral("Case")) + QStringLiteral(": ")
        + QString::number(Position + 1) + QLatin1Char(' ') + CaseName();
    if (IsActive())
        caption += QLatin1Char(' ') + TranslateText(QStringLiteral("(Act. Case)"));
    return caption;
}

void TVariante_LSR::AddToTree(int position, TreeNodeHandle parent)
{
    Position = position;
    Node = Shell().AddChild(parent, QString(), NodeImage, NodeImage, this);
    for (int i = 0; i < m_components->Count(); ++i)
        m_components->At(i)->BuildTreeNode(i, Node);
    m_control->AddToTree(Node);
    m_climate->BuildNodes(Node);
    m_overview->Rebuild();
    NodeAction(1);
}

void TVariante_LSR::MakeCurrent()
{
    CurrentProgramContext().currentCase = this;
    ExteriorClimate().SetRecord(m_climate.get());
    InteriorClimate().SetRecord(m_climate.get());
}

void TVariante_LSR::NodeAction(int actionCode)
{
    ProgramContext& context = CurrentProgramContext();
    switch (actionCode) {
    case ShowPageNodeAction: {
        DeactivateCases();
        SetBoolean(fIsActive, true);
        InputPage& page = Shell().InputPageOf(InputPageKind::Case);
        if (!page.IsVisible() && context.currentInputPage && context.currentInputPage != &page)
            context.currentInputPage->Hide();
        page.Bind(this);
        context.currentInputPage = &page;
        ShowInputPage();
        MakeCurrent();
        context.currentCaseIndex = Position;
        context.currentComponent = &Component();
        Shell().ClearProjectPopupMenu();
        RefreshCaseNodes();
        // Without an open project's list this case is not among those renewed.
        if (!OpenProjectCases())
            NodeAction(1);
        break;
    }
    case 1:
        Shell().SetNodeCaption(Node, Caption());
        Shell().UpdateProjectCaption();
        break;
    case HelpNodeAction:
        context.helpContextId = NodeHelpContext;
        break;
    default:
        break;
    }
}

void ConvertCaseUnits(TVariante_LSR& variant)
{
    ConvertComponentsUnits(variant.Components());
    variant.Climate().ConvertUnits();
    ConvertResultUnits(variant.Statistics());
    ConvertGrafikaUnits(variant.Graphs());
    ConvertFilmParameterUnits(variant.Film());
    ConvertNumerikUnits(variant.ControlParameters().Numerik());
    variant.Overview().Rebuild();
}

// ---------------------------------------------------------------------------------------------------
// Case list

TLista_TVariante_LSR::TLista_TVariante_LSR(const QString& listName, const QString& itemName)
    : TypedRecordList<TVariante_LSR>(listName, itemName)
{
}

std::unique_ptr<TLS_Typ> TLista_TVariante_LSR::NewItem() const
{
    return std::make_unique<TVariante_LSR>();
}

void TLista_TVariante_LSR::ConvertUnits()
{
    for (int i = 0; i < Count(); ++i)
        ConvertCaseUnits(*At(i));
}

void TLista_TVariante_LSR::UpdateSurfaceTransfer()
{
    for (int i = 0; i < Count(); ++i)
        SyncSurfaceUnitsAll(At(i)->Components());
}

TLista_TVariante_LSR* OpenProjectCases()
{
    return g_openCases;
}

TLista_TVariante_LSR* SetOpenProjectCases(TLista_TVariante_LSR* cases)
{
    TLista_TVariante_LSR* previous = g_openCases;
    g_openCases = cases;
    return previous;
}

void DeactivateCases()
{
    TLista_TVariante_LSR* cases = OpenProjectCases();
    if (!cases)
        return;
    for (int i = 0; i < cases->Count(); ++i) {
        cases->At(i)->Position = i;
        cases->At(i)->SetBoolean(TVariante_LSR::fIsActive, false);
    }
}

void RefreshCaseNodes()
{
    TLista_TVariante_LSR* cases = OpenProjectCases();
    if (!cases)
        return;
    for (int i = 0; i < cases->Count(); ++i)
        cases->At(i)->NodeAction(1);
}
