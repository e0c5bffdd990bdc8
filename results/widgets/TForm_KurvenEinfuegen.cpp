// SPDX-License-Identifier: MIT
// The insert-curves dialog of the result graphs.
#include "TForm_KurvenEinfuegen.h"

#include "GraphPages.h"
#include "MaterialDescriptors.h"
#include "TFilmParameter_LSR.h"
#include "TGrafika_TypLS.h"
#include "TextTranslation.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kQuantityKindCount = 13; // result quantity kinds 1..13
constexpr int kAxisTicks = 4;

// A curve is held when a curve of the picture has its position and kind and comes from the same file: a
// measured curve's position counts in its own file, so it never matches a computed curve's.
bool PictureHolds(const TBild_TypLS& picture, const TKurve_TypLS& curve)
{
    const TkolKurvenBild_typLS& shown = picture.CurvePictures();
    for (int i = 0; i < shown.Count(); ++i) {
        const TKurve_TypLS& c = shown.At(i)->Curve();
        if (c.GetLongInt(TKurve_TypLS::fPosition) == curve.GetLongInt(TKurve_TypLS::fPosition)
            && c.GetSmallInt(TKurve_TypLS::fCurveUnitID) == curve.GetSmallInt(TKurve_TypLS::fCurveUnitID)
            && c.GetBoolean(TKurve_TypLS::fIsMeasuredCurve)
                == curve.GetBoolean(TKurve_TypLS::fIsMeasuredCurve))
            return true;
    }
    return false;
}

} // namespace

TForm_KurvenEinfuegen::TForm_KurvenEinfuegen(QWidget* parent)
    : QDialog(parent)
    , m_typeBox(new QComboBox(this))
    , m_typeLabel(new QLabel(this))
    , m_listLabel(new QLabel(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("Form_KurvenEinfuegen"));
    setWindowTitle(TranslateText("Insert Curves"));
    auto* layout = new QVBoxLayout(this);
    m_typeLabel->setObjectName(QStringLiteral("Label_Type"));
    m_typeBox->setObjectName(QStringLiteral("ComboBox_Type"));
    m_listLabel->setObjectName(QStringLiteral("Label_List"));
    m_list->setObjectName(QStringLiteral("ListBox_Curves"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(360, 220);
    layout->addWidget(m_typeLabel);
    layout->addWidget(m_typeBox);
    layout->addWidget(m_listLabel);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_typeBox, &QComboBox::activated, this, [this](int index) {
        m_kind = index + 1;
        Fill();
    });
}

void TForm_KurvenEinfuegen::SetUp(
    TBildBlatt_TypLS& graph, const TGrafika_TypLS& definitions, const TMessDaten_TypLS* measured)
{
    m_graph = &graph;
    m_definitions = &definitions;
    m_measured = measured;
    const TBild_TypLS& picture = graph.Picture();
    m_course = picture.GetBoolean(TBild_TypLS::fIsCourse);
    m_kind = picture.CurveUnitKind();
    m_typeBox->clear();
    if (m_kind != 0) {
        m_typeBox->hide();
    } else {
        // A picture without curves: the user chooses the kind.
        for (int kind = 1; kind <= kQuantityKindCount; ++kind)
            m_typeBox->addItem(CurveUnitName(kind));
        m_typeBox->setCurrentIndex(0);
        m_typeBox->show();
        m_kind = 1;
        m_typeLabel->setText(TranslateText("Type:"));
    }
    Fill();
}

void TForm_KurvenEinfuegen::Fill()
{
    m_listLabel->setText(TranslateFormat(QStringLiteral("existing, in picture not included %s"),
        m_course ? TranslateText("Courses.") : TranslateText("Profiles")));
    if (m_typeBox->isHidden())
        m_typeLabel->setText(
            TranslateFormat(QStringLiteral("Type: %s/Meassured Values"), CurveUnitName(m_kind)));
    m_list->clear();
    m_offered.clear();
    if (!m_graph || !m_definitions)
        return;
    const TBild_TypLS& picture = m_graph->Picture();
    const auto offer = [&](const Tkol_pKurve_TypLS& curves) {
        for (int i = 0; i < curves.Count(); ++i) {
            const TKurve_TypLS* curve = curves.At(i);
            if (!curve)
                continue;
            const int kind = curve->GetSmallInt(TKurve_TypLS::fCurveUnitID);
            if ((kind != m_kind && kind != 0) || PictureHolds(picture, *curve))
                continue;
            m_offered.push_back(curve);
            m_list->addItem(curve->GetString(TKurve_TypLS::fName));
        }
    };
    offer(m_course ? m_definitions->CoursesCurves() : m_definitions->ProfilesCurves());
    if (m_measured)
        offer(m_course ? m_measured->CoursesCurves() : m_measured->ProfilesCurves());
}

void TForm_KurvenEinfuegen::accept()
{
    if (m_graph) {
        TBild_TypLS& picture = m_graph->Picture();
        const bool chosenKind = !m_typeBox->isHidden();
        bool first = true;
        for (int row = 0; row < m_list->count(); ++row) {
            if (!m_list->item(row)->isSelected())
                continue;
            const TKurve_TypLS& curve = *m_offered[std::size_t(row)];
            auto added = std::make_unique<TKurveBild_TypLS>(); // line width 0.08, dash 0.35, gap 0.15
            added->SetLongInt(TKurveBild_TypLS::fColor, 0);
            added->SetSmallInt(TKurveBild_TypLS::fLinePropertiesID, 0);
            curve.KopiujNaP(added->Curve());
            added->CacheValues();
            picture.CurvePictures().Add(std::move(added));
            // A picture that had no curves takes its y title and unit from the kind chosen; one that had
            // curves keeps its titles.
            if (first && chosenKind) {
                const int curveKind = curve.GetSmallInt(TKurve_TypLS::fCurveUnitID);
                if (curveKind != 0)
                    m_kind = curveKind;
                picture.SetString(TBild_TypLS::fTitleNameYAxis, m_typeBox->currentText());
                picture.SetString(TBild_TypLS::fTitleUnitYAxis, ResultQuantityUnit(m_kind).UnitText);
            }
            first = false;
        }
        FormatAxisText(picture, true, kAxisTicks);
        Validate(*m_graph, false);
    }
    QDialog::accept();
}

bool ShowInsertCurves(TBildBlatt_TypLS& graph, const TGrafika_TypLS& definitions,
    const TMessDaten_TypLS* measured, QWidget* parent)
{
    TForm_KurvenEinfuegen dialog(parent);
    dialog.SetUp(graph, definitions, measured);
    return dialog.exec() == QDialog::Accepted;
}
