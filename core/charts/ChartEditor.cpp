// SPDX-License-Identifier: MIT
// The chart editor shared by the programs' charts.
#include "ChartEditor.h"

#include "ClickTypedTimeEdit.h"
#include "FieldKind.h"
#include "MessageHost.h"
#include "TextTools.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"
#include "ValidatingEdits.h"

#include <QChart>
#include <QCheckBox>
#include <QColorDialog>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QXYSeries>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Builds a dialog from a chart's present series and axes, checks what the user typed, and writes
// it back only after OK. The constructor fills one row per series and per axis; the rows keep
// pointers to the chart's objects, so these must stay in the chart while the dialog is in use. OK
// first takes pending times of day, then looks for a range to refuse, and closes only when there
// is none. EditChart then calls Apply, which sets visibility before it measures data for automatic
// axes. Times travel as milliseconds since the epoch in doubles.
bool IsTimeValueAxis(const QAbstractAxis* axis)
{
    // The cast comes first, so a null axis or one of another kind gives false; an axis without the
    // property reads as false too.
    return qobject_cast<const QValueAxis*>(axis) && axis->property(TimeValueAxisProperty).toBool();
}

// A time axis's ends: the date and the time of day of each.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("HH:mm");

// A typed axis end by the programs' reader ("," taken as ".", a sign allowed).
std::optional<double> Number(const QString& text)
{
    double value = 0;
    // Infinities and NaN are refused here, so the comparisons of minimum and maximum further on
    // deal with finite numbers.
    if (!ParseFloatDef(text, value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString NumberText(double value)
{
    // Without a precision, to_chars writes the shortest text that still names this exact double,
    // 0.1 as "0.1". That is at most 24 characters, so the buffer suffices and ec needs no check.
    char buffer[32];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, ptr - buffer);
}

void PaintButton(QPushButton* button, const QColor& colour)
{
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}

// The span of the visible series' points attached to the axis, along its orientation.
std::optional<std::pair<double, double>> DataSpan(QChart& chart, QAbstractAxis* axis)
{
    // The ends start inverted, so the first point sets both; if no point is found, low stays
    // infinite and the result is empty.
    double low = INFINITY;
    double high = -INFINITY;
    const bool horizontal = axis->orientation() == Qt::Horizontal;
    for (QAbstractSeries* s : chart.series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        // Hidden series do not count, which is why Apply sets the visibility of the series before
        // it asks for a span.
        if (!xy || !xy->isVisible() || !xy->attachedAxes().contains(axis))
            continue;
        for (const QPointF& p : xy->points()) {
            const double v = horizontal ? p.x() : p.y();
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (!std::isfinite(low))
        return std::nullopt;
    return std::pair { low, high };
}

} // namespace

// A series that is not an XY series gives an invalid colour, which Apply takes as "leave the
// colour alone".
QColor SeriesColour(const QAbstractSeries& series)
{
    if (const auto* xy = qobject_cast<const QXYSeries*>(&series))
        return xy->color();
    return QColor();
}

void SetSeriesColour(QAbstractSeries& series, const QColor& colour)
{
    // A scatter series is an XY series too, so it has to be tested first; otherwise its marker
    // border would keep the old colour.
    if (auto* scatter = qobject_cast<QScatterSeries*>(&series)) {
        scatter->setColor(colour);
        scatter->setBorderColor(colour.darker());
    } else if (auto* xy = qobject_cast<QXYSeries*>(&series)) {
        xy->setColor(colour);
    }
}

// Reads the chart but changes nothing in it: edits stay in the widgets and rows until Apply. The
// widgets belong to their Qt parents, so the rows hold plain pointers and can be copied freely.
ChartEditorDialog::ChartEditorDialog(QChart& chart, QWidget* parent)
    : QDialog(parent)
    , m_chart(chart)
{
    setObjectName(QStringLiteral("ChartEditorDialog"));
    setWindowTitle(tr("Edit Chart"));
    auto* layout = new QVBoxLayout(this);

    auto* seriesBox = new QGroupBox(tr("Series"), this);
    auto* seriesGrid = new QGridLayout(seriesBox);
    for (QAbstractSeries* s : chart.series()) {
        // The row number is also the index in m_series, since exactly one entry is added per pass.
        // An unnamed first series is thus labelled "Series 1".
        const int row = int(m_series.size());
        SeriesRow r { s,
            new QCheckBox(s->name().isEmpty() ? tr("Series %1").arg(row + 1) : s->name(), seriesBox),
            new QPushButton(seriesBox), SeriesColour(*s) };
        r.visible->setChecked(s->isVisible());
        r.colourButton->setFixedWidth(48);
        PaintButton(r.colourButton, r.colour);
        // The row number is captured, not the entry: r ends with this pass, and m_series may move
        // its entries as it grows.
        connect(r.colourButton, &QPushButton::clicked, this, [this, row] {
            const QColor chosen = QColorDialog::getColor(m_series[size_t(row)].colour, this);
            // A cancelled colour dialog returns an invalid colour, and the old one stays.
            if (chosen.isValid())
                SetSeriesColour(size_t(row), chosen);
        });
        seriesGrid->addWidget(r.visible, row, 0);
        seriesGrid->addWidget(r.colourButton, row, 1);
        m_series.push_back(r);
    }
    layout->addWidget(seriesBox);

    auto* axesBox = new QGroupBox(tr("Axes"), this);
    auto* axesGrid = new QGridLayout(axesBox);
    axesGrid->addWidget(new QLabel(tr("Title"), axesBox), 0, 0);
    axesGrid->addWidget(new QLabel(tr("Minimum"), axesBox), 0, 2);
    axesGrid->addWidget(new QLabel(tr("Maximum"), axesBox), 0, 3);
    for (QAbstractAxis* axis : chart.axes()) {
        // Grid row 0 holds the headings, so the axis at index 0 stands in row 1.
        const int row = int(m_axes.size()) + 1;
        AxisRow r { axis, new QLineEdit(axis->titleText(), axesBox),
            new QCheckBox(tr("automatic"), axesBox) };
        // At most one of these casts succeeds; for an axis such as a category axis both are null,
        // and it gets disabled range fields.
        auto* valueAxis = qobject_cast<QValueAxis*>(axis);
        auto* dateAxis = qobject_cast<QDateTimeAxis*>(axis);
        // The ends of a value axis are numbers, checked as every number field is; a time axis's are a date
        // and a time of day each, in the programs' date and time fields.
        QWidget* ends[2] = {};
        if (dateAxis || IsTimeValueAxis(axis)) {
            const QDateTime at[2]
                = { dateAxis ? dateAxis->min() : QDateTime::fromMSecsSinceEpoch(qint64(valueAxis->min())),
                      dateAxis ? dateAxis->max() : QDateTime::fromMSecsSinceEpoch(qint64(valueAxis->max())) };
            // Points into the local r, so both ends can be filled by one loop; r is copied into
            // m_axes only after that.
            TimeEnd* const fields[2] = { &r.from, &r.to };
            const QString names[2] = { tr("Minimum"), tr("Maximum") };
            for (int i = 0; i < 2; ++i) {
                auto* box = new QWidget(axesBox);
                auto* line = new QHBoxLayout(box);
                line->setContentsMargins(0, 0, 0, 0);
                fields[i]->date = new TypedDateEdit(box);
                fields[i]->date->SetDisplayFormat(DateFormat);
                fields[i]->date->SetDate(at[i].date());
                fields[i]->date->SetFieldName(names[i]);
                fields[i]->date->setAccessibleName(names[i]);
                fields[i]->date->LineEdit()->setAccessibleName(names[i]);
                fields[i]->time = new ClickTypedTimeEdit(box);
                fields[i]->time->setDisplayFormat(TimeFormat);
                fields[i]->time->setTime(at[i].time());
                fields[i]->time->SetFieldName(names[i]);
                fields[i]->time->setAccessibleName(names[i] + QStringLiteral(" ") + tr("Time"));
                line->addWidget(fields[i]->date);
                line->addWidget(fields[i]->time);
                // Disabling the box disables the date and the time field in it together.
                connect(r.automatic, &QCheckBox::toggled, box, &QWidget::setDisabled);
                ends[i] = box;
            }
        } else {
            const auto end = [&]() -> QLineEdit* {
                if (!valueAxis) {
                    // An axis without a range to type: its field only stands in its place.
                    auto* none = new QLineEdit(axesBox);
                    none->setEnabled(false);
                    MarkFieldKind(none, PlainFieldKind::FreeText);
                    return none;
                }
                auto* number = new TVELMEdit(axesBox);
                number->SetEditType(TVELMEdit::etFloat);
                number->SetAllowNegativ(true);
                return number;
            };
            r.minimum = end();
            r.maximum = end();
            if (valueAxis) {
                // The text names the axis's exact value rather than a rounded one, so opening the
                // editor does not itself shorten the range shown.
                r.minimum->setText(NumberText(valueAxis->min()));
                r.maximum->setText(NumberText(valueAxis->max()));
            } else {
                // The disabled box also serves as a mark: RefusedRange skips such an axis, whose
                // empty fields would otherwise be refused as not being numbers.
                r.automatic->setEnabled(false);
            }
            r.minimum->setAccessibleName(tr("Minimum"));
            r.maximum->setAccessibleName(tr("Maximum"));
            connect(r.automatic, &QCheckBox::toggled, r.minimum, &QWidget::setDisabled);
            connect(r.automatic, &QCheckBox::toggled, r.maximum, &QWidget::setDisabled);
            ends[0] = r.minimum;
            ends[1] = r.maximum;
        }
        // The fields named as their columns' headings name them.
        r.title->setAccessibleName(tr("Title"));
        MarkFieldKind(r.title, PlainFieldKind::FreeText);
        axesGrid->addWidget(r.title, row, 0);
        axesGrid->addWidget(r.automatic, row, 1);
        axesGrid->addWidget(ends[0], row, 2);
        axesGrid->addWidget(ends[1], row, 3);
        m_axes.push_back(r);
    }
    layout->addWidget(axesBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK takes the dialog only when every range typed reads and is not empty; else the user is told which
    // text stands in the way and the dialog stays open with that field chosen.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // A time of day being typed ends here; one that names none is told by its field.
        if (!TakeTimeEntries())
            return;
        // Runs after the time entries are taken, because it compares the times held by the fields.
        // It has already put the focus on the refused field when the message appears.
        if (const QString refused = RefusedRange(); !refused.isEmpty()) {
            ShowMessageBox(this, refused, windowTitle(), MessageStyle::Ok | MessageStyle::IconWarning);
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Changes only the row and its button; the series itself gets the colour in Apply. A row past the
// end is ignored.
void ChartEditorDialog::SetSeriesColour(size_t row, const QColor& colour)
{
    if (row >= m_series.size())
        return;
    m_series[row].colour = colour;
    PaintButton(m_series[row].colourButton, colour);
}

// Joins the two fields as local time, matching the local date and time that fromMSecsSinceEpoch
// gives when the fields are filled.
QDateTime ChartEditorDialog::EndTime(const TimeEnd& end)
{
    return QDateTime(end.date->Date(), end.time->time());
}

bool ChartEditorDialog::TakeTimeEntries()
{
    // Stops at the first entry refused, so the user is told of one field at a time. Automatic axes
    // are passed over, as their fields are disabled and not used.
    for (const AxisRow& r : m_axes)
        if (r.Times() && !r.automatic->isChecked())
            for (const TimeEnd* end : { &r.from, &r.to })
                if (!end->time->TakeEntry())
                    return false;
    return true;
}

QString ChartEditorDialog::RefusedRange()
{
    for (const AxisRow& r : m_axes) {
        // Neither an automatic axis nor one without a range has typed ends to check.
        if (r.automatic->isChecked() || !r.automatic->isEnabled())
            continue;
        if (r.Times()) {
            for (const TimeEnd* end : { &r.from, &r.to }) {
                // A date that reads is taken as Enter takes it; a refusal is told by OK's one box.
                const TypedDateEdit::TextCheck check = end->date->Commit(false);
                // The first refusal ends the search; dates committed before it stay taken.
                if (check != TypedDateEdit::TextCheck::Taken) {
                    end->date->LineEdit()->setFocus();
                    end->date->LineEdit()->selectAll();
                    return end->date->RefusalText(check);
                }
            }
            // Equal ends are refused as well: the same date with 08:00 at both ends spans nothing.
            if (!(EndTime(r.from) < EndTime(r.to))) {
                r.from.date->LineEdit()->setFocus();
                r.from.date->LineEdit()->selectAll();
                return TranslateFormat(QStringLiteral("The minimum %s is not below the maximum %s."),
                    r.from.date->Text() + QLatin1Char(' ') + r.from.time->text(),
                    r.to.date->Text() + QLatin1Char(' ') + r.to.time->text());
            }
            // A time axis has null number fields, so it must not reach the code below.
            continue;
        }
        std::optional<double> ends[2];
        QLineEdit* const fields[2] = { r.minimum, r.maximum };
        for (int i = 0; i < 2; ++i) {
            const QString text = fields[i]->text().trimmed();
            ends[i] = Number(text);
            if (!ends[i]) {
                fields[i]->setFocus();
                fields[i]->selectAll();
                return TranslateFormat(QStringLiteral("\"%s\" is not a number."), text);
            }
        }
        // Both ends hold a value here, since the loop returns on the first that does not. "5" and
        // "5" is refused like "7" and "5".
        if (!(*ends[0] < *ends[1])) {
            r.minimum->setFocus();
            r.minimum->selectAll();
            return TranslateFormat(QStringLiteral("The minimum %s is not below the maximum %s."),
                r.minimum->text().trimmed(), r.maximum->text().trimmed());
        }
    }
    return QString();
}

// Repeats the range checks rather than relying on OK, so it can be called directly: an axis whose
// range cannot be used keeps its old range but still gets its title.
void ChartEditorDialog::Apply()
{
    for (const SeriesRow& r : m_series) {
        // Has to come before the axes are handled, because DataSpan skips series that are not
        // visible: a series just hidden no longer stretches an automatic axis.
        r.series->setVisible(r.visible->isChecked());
        // The leading :: below names the free function that colours a series; the member of the
        // same name takes a row and would hide it.
        if (r.colour.isValid())
            ::SetSeriesColour(*r.series, r.colour);
    }
    for (const AxisRow& r : m_axes) {
        r.axis->setTitleText(r.title->text());
        std::optional<std::pair<double, double>> range;
        auto* valueAxis = qobject_cast<QValueAxis*>(r.axis);
        auto* dateAxis = qobject_cast<QDateTimeAxis*>(r.axis);
        const bool times = dateAxis || IsTimeValueAxis(r.axis);
        if (r.automatic->isChecked()) {
            // Stays empty when no visible series on this axis has a point, and the axis then keeps
            // its range.
            range = DataSpan(m_chart, r.axis);
            // A single value still needs a span to be drawn.
            if (range && range->first == range->second) {
                // A lone time gets a day on either side, in milliseconds. A lone number gets 5 %
                // of its size but at least 0.5: 40 becomes 38 to 42, and 0 becomes -0.5 to 0.5,
                // where a percentage alone would leave no span.
                const double pad = times ? 86400000.0 : std::max(std::abs(range->first) * 0.05, 0.5);
                range = std::pair { range->first - pad, range->second + pad };
            }
        } else if (r.Times()) {
            const QDateTime low = EndTime(r.from);
            const QDateTime high = EndTime(r.to);
            if (low.isValid() && high.isValid())
                range = std::pair { double(low.toMSecsSinceEpoch()), double(high.toMSecsSinceEpoch()) };
        } else if (valueAxis) {
            // Reads the texts afresh; if either fails, range stays empty.
            const auto low = Number(r.minimum->text());
            const auto high = Number(r.maximum->text());
            if (low && high)
                range = std::pair { *low, *high };
        }
        // Catches missing, equal and reversed ends alike, including an axis that is neither a
        // value nor a date-time axis, for which no range was formed.
        if (!range || !(range->first < range->second))
            continue;
        // A value axis that holds times takes the milliseconds as they are; a date-time axis needs
        // them turned back into QDateTime.
        if (valueAxis)
            valueAxis->setRange(range->first, range->second);
        else if (dateAxis)
            dateAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(range->first)),
                QDateTime::fromMSecsSinceEpoch(qint64(range->second)));
    }
}

bool EditChart(QChart& chart, QWidget* parent)
{
    // Lives on the stack, so it is destroyed on return even when it has a parent. Its rows point
    // into the chart no longer than this call.
    ChartEditorDialog dialog(chart, parent);
    // Cancelling returns before Apply, so the chart is left as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Apply();
    return true;
}
