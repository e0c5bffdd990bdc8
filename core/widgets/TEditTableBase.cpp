// SPDX-License-Identifier: MIT
// Grid table editor: layout, painting, lent cell controls, navigation, buttons and scroll bar.
#include "TEditTableBase.h"

#include "CellEditing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QWheelEvent>
#include <charconv>
#include <cmath>
#include <memory>

namespace {

// The order in which RecalcLayout stacks the shown buttons and chains them for the Tab key. The
// entries have to match the slots that ButtonSlot gives out.
constexpr std::array<TTableButton, 4> ButtonOrder { tbCopy, tbDelete, tbInsert, tbNew };

// The index of a button in m_buttons. Slot 0 also serves UpdateButtonStates as the sign that the
// buttons have been created.
size_t ButtonSlot(TTableButton which)
{
    switch (which) {
    case tbCopy:
        return 0;
    case tbDelete:
        return 1;
    case tbInsert:
        return 2;
    case tbNew:
        break;
    }
    return 3;
}

// The keys that can move the current cell. Tab, Home and End are not among them and stay with the
// control or with Qt.
bool IsNavigationKey(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down
        || key == Qt::Key_Left || key == Qt::Key_Right;
}

// "%g": six significant digits, shortest of fixed and exponent form, C notation whatever the locale.
QString GeneralNumber(double value)
{
    // NaN and infinity are written here, so their spelling does not depend on the conversion
    // below; a NaN, for one, is shown without a sign.
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Six digits with sign, point and exponent fit easily: 1234567 becomes "1.23457e+06" and 0.5
    // stays "0.5".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// setProperty on an undeclared name would quietly add a dynamic property to the control, so the
// property is looked up first. Controls without "readOnly" or "frame" are left unchanged.
void WriteIfPresent(QWidget& ctrl, const char* name, const QVariant& value)
{
    if (ctrl.metaObject()->indexOfProperty(name) >= 0)
        ctrl.setProperty(name, value);
}

} // namespace

TEditTableBase::TEditTableBase(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before painting, so paintEvent has to cover the whole
    // widget; its first fillRect does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Leaving the table hides its control.
    connect(qApp, &QApplication::focusChanged, this, &TEditTableBase::OnFocusChanged);
}

TEditTableBase::~TEditTableBase()
{
    // From here on ControlChanged and OnFocusChanged return at once, because hiding and
    // reparenting below can still raise signals and focus changes.
    m_destroying = true;
    disconnect(qApp, nullptr, this, nullptr);
    // The lent controls are the owner's: they leave before Qt would delete them as our children.
    for (Hook& hook : m_hooks) {
        // The control was deleted by its owner in the meantime; there is nothing to give back.
        if (!hook.ctrl)
            continue;
        QObject::disconnect(hook.connection);
        hook.ctrl->removeEventFilter(this);
        // A control that stands in another parent by now is not ours to move. Otherwise it returns
        // to the parent that HookControl noted.
        if (hook.ctrl->parentWidget() == this) {
            hook.ctrl->hide();
            hook.ctrl->setParent(hook.homeParent);
        }
    }
}

// ---- Properties --------------------------------------------------------------------------------------

void TEditTableBase::SetVisibleRowCount(int rows)
{
    // Limited before the comparison, so a request for 0 rows on a table that shows one row changes
    // nothing.
    rows = std::max(1, rows);
    if (rows == m_visibleRowCount)
        return;
    m_visibleRowCount = rows;
    UpdateScrollBar();
    Relayout();
}

void TEditTableBase::SetRowCount(int rows)
{
    // Zero rows are allowed: the table then shows an empty grid, and ActivateCell brings up no
    // control. UpdateScrollBar also pulls the first row and the current row back into the new
    // range, and the buttons follow because Delete depends on the count.
    rows = std::max(0, rows);
    if (rows == m_rowCount)
        return;
    m_rowCount = rows;
    UpdateScrollBar();
    UpdateButtonStates();
    Relayout();
}

void TEditTableBase::SetColCount(int columns)
{
    // At least one column has to remain, because ClipCurrent limits m_col to 0 .. m_colCount - 1
    // and std::clamp needs an upper bound that is not below the lower one.
    columns = std::max(1, columns);
    if (columns == m_colCount)
        return;
    m_colCount = columns;
    ClipCurrent();
    Relayout();
}

void TEditTableBase::SetReadOnly(bool on)
{
    // Set before HideControl, which reads it: a table that has become read-only does not pull the
    // focus to itself when its control goes away.
    m_readOnly = on;
    setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
    if (on)
        HideControl();
    Relayout();
}

void TEditTableBase::SetTableButtons(const TEditTableButtonProperties& props)
{
    m_buttonProps = props;
    Relayout();
}

// While this is on, paintEvent returns at once; switching it off asks for one repaint that covers
// all changes made in between.
void TEditTableBase::SetIgnorePaint(bool on)
{
    m_ignorePaint = on;
    if (!on)
        update();
}

// Only marks the layout as out of date; the next painting, click, key or call of Geometry()
// computes it. Several property changes in a row thus cost one layout. updateGeometry tells the
// surrounding layout that the size hint may differ.
void TEditTableBase::Relayout()
{
    m_relayout = true;
    updateGeometry();
    update();
}

// ---- Children ----------------------------------------------------------------------------------------

void TEditTableBase::EnsureChildren()
{
    for (TTableButton which : ButtonOrder) {
        QPushButton*& button = m_buttons[ButtonSlot(which)];
        if (button)
            continue;
        button = CreateButton(which);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, which] { ButtonClicked(which); });
    }
    if (!m_scrollBar) {
        m_scrollBar = new QScrollBar(Qt::Vertical, this); // child
        m_scrollBar->setFocusPolicy(Qt::NoFocus);
        m_scrollBar->hide();
        // The table's own changes of the value, in SetTop and UpdateScrollBar, are made with the
        // bar's signals blocked, so they do not come back through ScrollChanged.
        connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { ScrollChanged(value); });
        // The setters may have run before these children existed, when both updates could not
        // reach them. This catches up on range, visibility and enabled state.
        UpdateScrollBar();
        UpdateButtonStates();
    }
}

QPushButton* TEditTableBase::Button(TTableButton which)
{
    EnsureChildren();
    return m_buttons[ButtonSlot(which)];
}

QScrollBar* TEditTableBase::ScrollBar()
{
    EnsureChildren();
    return m_scrollBar;
}

QPushButton* TEditTableBase::CreateButton(TTableButton)
{
    return new QPushButton(this); // child
}

QLineEdit* TEditTableBase::CreateEdit()
{
    auto* edit = new QLineEdit(this); // child
    edit->setFrame(false);
    edit->hide();
    return edit;
}

// ---- Layout ------------------------------------------------------------------------------------------

int TEditTableBase::GetColWidth(int col)
{
    // The owner starts from the default and may replace it. A negative width becomes 0, and a
    // column of width 0 is neither painted nor hit by a click.
    int width = m_defaultColWidth;
    if (OnGetColWidth)
        OnGetColWidth(*this, col, width);
    return std::max(0, width);
}

// Gives the current geometry, computing it first if needed. The reference is to m_geometry itself,
// so the next layout overwrites what it shows.
const TAuxiliaryData& TEditTableBase::Geometry()
{
    if (m_relayout)
        RecalcLayout();
    return m_geometry;
}

void TEditTableBase::RecalcLayout()
{
    // Cleared before the work, not after it, so a request raised during the layout, as by
    // UpdateScrollBar when the bar appears, is kept for the next use.
    m_relayout = false;
    EnsureChildren();
    TAuxiliaryData& g = m_geometry;
    // The distances scale with the standard font. A height of 16 gives a text top of 4, a left
    // margin of 2 + 1 = 3, the caption line at 8 and a caption band of 24.
    const int h = QFontMetrics(m_fonts.Standard.font).height();
    g.textHeight = h;
    g.textTop = int(std::lround(0.25 * h));
    g.textLeft = int(std::lround(0.15 * h)) + 1;

    int y = 0;
    // A caption of "-" removes the band, and -1 tells paintEvent to draw no line. An empty caption
    // keeps the band and its line, only without text.
    if (m_caption == QLatin1String("-")) {
        g.captionLineY = -1;
    } else {
        g.captionLineY = h / 2;
        y = int(std::lround(1.5 * h));
    }
    g.headingTop = y;
    y += m_heightHeading;
    g.rowsTop = y;
    g.rowPos.clear();
    // The index r is the position on the screen, not the data row, so a height belongs to the
    // place and does not scroll along. Each end is the next row's start: from 44 on, rows of 18
    // get 44 to 62 and 62 to 80.
    for (int r = 0; r < m_visibleRowCount; ++r) {
        int height = m_defaultRowHeight;
        if (OnGetRowHeight)
            OnGetRowHeight(*this, r, height);
        height = std::max(1, height);
        g.rowPos.push_back({ y, y + height });
        y += height;
    }
    g.rowsBottom = y;
    // The additional row stands 2 pixels below the grid. Without it top and bottom coincide with
    // the end of the rows, so totalHeight is right in both cases.
    if (m_additionalRow) {
        g.addRowTop = y + 2;
        g.addRowBottom = g.addRowTop + m_heightAdditionalRow;
    } else {
        g.addRowTop = g.addRowBottom = y;
    }
    g.totalHeight = g.addRowBottom;

    g.colPos.clear();
    int x = 0;
    for (int c = 0; c < m_colCount; ++c) {
        const int width = GetColWidth(c);
        g.colPos.push_back({ x, x + width });
        x += width;
    }
    g.totalWidth = x;

    // The scroll bar stands inside the right end of the columns, beside the rows.
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollBar);
    m_scrollBar->setGeometry(x - barWidth, g.rowsTop, barWidth, std::max(0, g.rowsBottom - g.rowsTop));
    // isVisibleTo answers for the table as if it were shown, so the width is right before the
    // window opens. With columns of 300 and a bar of 16, the cells end at 284.
    g.cellsRight = m_scrollBar->isVisibleTo(this) ? x - barWidth : x;

    // Buttons right of the columns, shown ones from Top downwards in the order Copy, Delete, Insert, New.
    int buttonTop = m_buttonProps.Top;
    // The tab chain starts at the table itself and goes through the shown buttons. BindControl
    // later puts the cell's control directly after the table, before them.
    QWidget* previous = this;
    for (TTableButton which : ButtonOrder) {
        QPushButton* button = m_buttons[ButtonSlot(which)];
        const QString caption = which == tbCopy ? m_buttonProps.Copy
            : which == tbDelete                 ? m_buttonProps.Delete
            : which == tbInsert                 ? m_buttonProps.Insert
                                                : m_buttonProps.New;
        button->setText(caption);
        button->setFocusPolicy(m_buttonProps.TabStop ? Qt::StrongFocus : Qt::NoFocus);
        // A hidden button takes no room: buttonTop moves on only for shown ones, so the rest close
        // up.
        if (!m_buttonProps.VisibleButtons.testFlag(which)) {
            button->hide();
            continue;
        }
        button->setGeometry(
            x + m_buttonProps.SpaceLeft, buttonTop, m_buttonProps.Width, m_buttonProps.Height);
        button->show();
        buttonTop += m_buttonProps.Height + m_buttonProps.VertSpace;
        // Qt can chain only widgets of the same window.
        if (window() == previous->window() && m_buttonProps.TabStop) {
            QWidget::setTabOrder(previous, button);
            previous = button;
        }
    }
    // The number of columns or rows may have changed since the last layout, so the current cell is
    // limited again. LayoutChanged comes last, when geometry, buttons and current cell are
    // settled.
    ClipCurrent();
    LayoutChanged();
}

QSize TEditTableBase::sizeHint() const
{
    // The layout is computed on demand, even from this const method, because the hint needs its
    // totals.
    auto* self = const_cast<TEditTableBase*>(this);
    const TAuxiliaryData& g = self->Geometry();
    int width = g.totalWidth + 2;
    int height = g.totalHeight + 2;
    int buttonBottom = m_buttonProps.Top;
    bool anyButton = false;
    for (TTableButton which : ButtonOrder) {
        if (!m_buttonProps.VisibleButtons.testFlag(which))
            continue;
        anyButton = true;
        buttonBottom += m_buttonProps.Height + m_buttonProps.VertSpace;
    }
    if (anyButton) {
        width = std::max(width, g.totalWidth + m_buttonProps.SpaceLeft + m_buttonProps.Width + 2);
        // The sum holds one gap too many after the last button. Two buttons of 25 with gaps of 5
        // from Top 0 add up to 60; taking off 5 and adding 2 gives 57.
        height = std::max(height, buttonBottom - m_buttonProps.VertSpace + 2);
    }
    return { width, height };
}

void TEditTableBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // RecalcLayout does not read the widget's own size, so the size hint need not be announced
    // again as Relayout would do.
    m_relayout = true;
}

void TEditTableBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Fonts set the text distances, and the style sets the width of the scroll bar, so both change
    // the layout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange)
        Relayout();
}

// ---- Cells -------------------------------------------------------------------------------------------

int TEditTableBase::VisibleDataRows() const
{
    // How many of the visible rows hold data: 10 rows with 4 visible and m_top 6 give 4, 3 rows
    // from the top give 3, an empty table gives 0.
    return std::clamp(m_rowCount - m_top, 0, m_visibleRowCount);
}

void TEditTableBase::ClipCurrent()
{
    // The first row is limited before the current one, because VisibleDataRows depends on m_top.
    // 10 rows with 4 visible allow m_top up to 6. Without any rows m_row becomes 0 although no
    // data row stands there, so users of it check VisibleDataRows first.
    const int maxTop = std::max(0, m_rowCount - m_visibleRowCount);
    m_top = std::clamp(m_top, 0, maxTop);
    m_row = std::clamp(m_row, 0, std::max(0, VisibleDataRows() - 1));
    m_col = std::clamp(m_col, 0, m_colCount - 1);
}

// Moves the current cell without reporting it through OnSelectCell. Out-of-range values are pulled
// to the nearest cell.
void TEditTableBase::SetCurrentCell(int col, int visibleRow)
{
    m_col = col;
    m_row = visibleRow;
    ClipCurrent();
    // The control appears only when the focus is already in the table; otherwise the cell is
    // activated when the table receives the focus.
    if (hasFocus() || (m_active && m_active->hasFocus()))
        ActivateCell();
    update();
}

bool TEditTableBase::GetCellImage(int, int, QPixmap&)
{
    return false;
}

QString TEditTableBase::GetAdditionalRowText(int)
{
    return {};
}

// `readOnly` keeps the caller's start value when the owner does not set it, which
// CellReadOnlyForMove relies on.
void TEditTableBase::GetCellData(int col, int row, bool& readOnly, QVariant& data)
{
    if (OnGetData)
        OnGetData(*this, col, row, readOnly, data);
    // Applied after the owner's answer, so the owner cannot make a cell of a read-only table or of
    // the number column editable.
    if (m_readOnly || (col == 0 && m_autNumber))
        readOnly = true;
}

// `data` goes in by reference: the owner may correct the value, and ControlChanged compares
// afterwards.
void TEditTableBase::SetCellData(int col, int row, QVariant& data)
{
    bool readOnly = false;
    if (OnSetData)
        OnSetData(*this, col, row, readOnly, data);
}

QString TEditTableBase::VariantText(const QVariant& data)
{
    if (!data.isValid() || data.isNull())
        return {};
    const int type = data.metaType().id();
    // Floating-point values get the short six-digit form; other types use their own conversion to
    // text, and a type without one shows an empty cell.
    if (type == QMetaType::Double || type == QMetaType::Float)
        return GeneralNumber(data.toDouble());
    if (!data.canConvert<QString>())
        return {};
    return data.toString();
}

// The sources in order: the running number, the owner's text, the row description, then the data
// as text. The first that applies decides.
void TEditTableBase::GetCellText(
    int col, int row, QString& text, int& align, bool& readOnly, QPixmap& picture)
{
    align = taLeft;
    if (OnGetTextAlign)
        OnGetTextAlign(*this, col, row, align);
    if (col == 0 && m_autNumber) {
        // Rows 0 to 8 get a leading blank so that one- and two-digit numbers share their right edge.
        text = (row < 9 ? QStringLiteral(" ") : QString()) + QString::number(row);
        align = taRight;
        readOnly = true;
        return;
    }
    bool handled = false;
    picture = QPixmap();
    if (OnGetText)
        OnGetText(*this, col, row, readOnly, text, picture, handled);
    // With the owner's own text GetCellData is not called, so the table's read-only state has to
    // be applied here.
    if (handled) {
        if (m_readOnly)
            readOnly = true;
        return;
    }
    QVariant data;
    GetCellData(col, row, readOnly, data);
    // A row description replaces the text of the first column only; whether the cell is read-only
    // was still decided by GetCellData. Rows beyond the list show their data.
    if (col == 0 && row < m_rowDescriptions.size())
        text = m_rowDescriptions[row];
    else
        text = VariantText(data);
}

// ---- Painting ----------------------------------------------------------------------------------------

void TEditTableBase::paintEvent(QPaintEvent*)
{
    if (m_ignorePaint)
        return;
    if (m_relayout)
        RecalcLayout();
    const TAuxiliaryData& g = m_geometry;
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Light);
    painter.fillRect(rect(), face);

    // Caption band: an etched line at half the text height with the caption on it.
    if (g.captionLineY >= 0) {
        painter.setPen(shadow);
        painter.drawLine(0, g.captionLineY, g.totalWidth - 1, g.captionLineY);
        painter.setPen(light);
        painter.drawLine(0, g.captionLineY + 1, g.totalWidth - 1, g.captionLineY + 1);
        if (!m_caption.isEmpty()) {
            painter.setFont(m_fonts.Caption.font);
            const QFontMetrics metrics(m_fonts.Caption.font);
            // Filling this box with the background colour interrupts the etched line behind the
            // caption.
            const QRect box(g.textHeight / 2, 0, metrics.horizontalAdvance(m_caption) + 4, metrics.height());
            painter.fillRect(box, face);
            painter.setPen(m_fonts.Caption.color);
            painter.drawText(box, Qt::AlignCenter, m_caption);
        }
    }

    PaintHeading(painter);

    // Places beyond the last data row get grid lines but no content.
    const int dataRows = VisibleDataRows();
    for (int r = 0; r < m_visibleRowCount; ++r) {
        const TPos& rowPos = g.rowPos[size_t(r)];
        for (int c = 0; c < m_colCount; ++c) {
            const TPos& colPos = g.colPos[size_t(c)];
            // Cells are cut off where the scroll bar begins. A column that lies wholly under the
            // bar ends up with no width and is skipped.
            const int right = c == m_colCount - 1 ? g.cellsRight : std::min(colPos.end, g.cellsRight);
            const QRect bounds(colPos.start, rowPos.start, right - colPos.start, rowPos.end - rowPos.start);
            if (bounds.width() <= 0)
                continue;
            if (r < dataRows) {
                PaintCell(painter, c, r, bounds);
            }
            // Grid lines: shadow at the right and bottom of every cell.
            painter.setPen(shadow);
            painter.drawLine(bounds.right(), bounds.top(), bounds.right(), bounds.bottom());
            painter.drawLine(bounds.left(), bounds.bottom(), bounds.right(), bounds.bottom());
        }
    }
    // The left and top edge of the rows.
    painter.setPen(shadow);
    painter.drawLine(0, g.rowsTop, 0, g.rowsBottom - 1);

    if (m_additionalRow)
        PaintAdditionalRow(painter);

    // The current row's frame; a focus rectangle when the focused table has no rows.
    if (dataRows > 0) {
        // ClipCurrent, run by each layout, keeps m_row on a visible row. drawRect draws one pixel
        // more than the given width and height, hence the - 1 in both.
        const TPos& rowPos = g.rowPos[size_t(m_row)];
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, rowPos.start, g.cellsRight - 1, rowPos.end - rowPos.start - 1);
    } else if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(0, g.rowsTop, g.cellsRight, g.rowsBottom - g.rowsTop);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }

    // The owner draws last, on top of the finished table, and finds in the geometry whether the
    // active cell is read-only.
    if (AfterDrawTable) {
        m_geometry.readOnly = m_activeReadOnly;
        AfterDrawTable(*this, painter, m_geometry);
    }
}

void TEditTableBase::PaintHeading(QPainter& painter)
{
    const TAuxiliaryData& g = m_geometry;
    if (m_heightHeading <= 0)
        return;
    const QPalette& pal = palette();
    const QFontMetrics metrics(m_fonts.Title.font);
    for (int c = 0; c < m_colCount; ++c) {
        const TPos& colPos = g.colPos[size_t(c)];
        const QRect bounds(colPos.start, g.headingTop, colPos.end - colPos.start, m_heightHeading);
        if (bounds.width() <= 0)
            continue;
        bool handled = false;
        // save and restore keep a pen, font or clip that the owner sets from leaking into the
        // following cells.
        if (OnCustomPaintHeading) {
            painter.save();
            OnCustomPaintHeading(*this, c, bounds, painter, handled);
            painter.restore();
        }
        if (handled)
            continue;
        // Raised 3-D cell.
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(bounds.left(), bounds.top(), bounds.right(), bounds.top());
        painter.drawLine(bounds.left(), bounds.top(), bounds.left(), bounds.bottom());
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(bounds.right(), bounds.top(), bounds.right(), bounds.bottom());
        painter.drawLine(bounds.left(), bounds.bottom(), bounds.right(), bounds.bottom());

        // A column beyond the list of titles is labelled with its index, such as "Sp. 2". A
        // backslash in a title starts a new line.
        const QString title = c < m_columnTitles.size() ? m_columnTitles[c] : QStringLiteral("Sp. %1").arg(c);
        const QStringList lines = title.split(QLatin1Char('\\'));
        // For a heading of 40 with two lines of 14 the gap is (40 - 28) / 3 = 4, so the lines
        // start 4 and 22 pixels below its top.
        const int count = int(lines.size());
        // Equal gaps above, between and below the lines.
        const int gap = (m_heightHeading - count * metrics.height()) / (count + 1);
        painter.save();
        painter.setClipRect(bounds.adjusted(1, 1, -1, -1));
        painter.setFont(m_fonts.Title.font);
        painter.setPen(m_fonts.Title.color);
        for (int i = 0; i < count; ++i) {
            const int top = g.headingTop + gap * (i + 1) + metrics.height() * i;
            painter.drawText(QRect(bounds.left(), top, bounds.width(), metrics.height()),
                Qt::AlignHCenter | Qt::AlignTop, lines[i]);
        }
        painter.restore();
    }
}

void TEditTableBase::PaintCell(QPainter& painter, int col, int visibleRow, const QRect& bounds)
{
    // The control stands on its cell.
    if (m_active && m_active->isVisibleTo(this) && col == m_col && visibleRow == m_row)
        return;
    const int row = DataRow(visibleRow);
    bool handled = false;
    if (OnCustomPaintCell) {
        painter.save();
        OnCustomPaintCell(*this, col, row, bounds, painter, handled);
        painter.restore();
    }
    if (handled)
        return;

    QString text;
    int align = taLeft;
    bool readOnly = false;
    QPixmap picture;
    GetCellText(col, row, text, align, readOnly, picture);
    // The picture from GetCellText comes first; GetCellImage is asked only when that gave none.
    if (picture.isNull())
        GetCellImage(col, row, picture);
    // With m_colorAllEditable off, only the current row is shown in the editable colours, even
    // where other rows could be edited.
    const bool greyed = readOnly || (!m_colorAllEditable && visibleRow != m_row);
    const TEditTableFont& font = greyed ? m_fonts.ReadOnly : m_fonts.Standard;
    painter.fillRect(bounds, greyed ? ReadOnlyColor.Resolve(palette()) : palette().color(QPalette::Base));

    const TAuxiliaryData& g = m_geometry;
    painter.save();
    // The rightmost and the lowest pixel stay free for the grid lines, so long text is cut off
    // before them.
    painter.setClipRect(bounds.adjusted(0, 0, -1, -1));
    int textLeft = bounds.left() + g.textLeft;
    if (!picture.isNull()) {
        const int top = bounds.top() + (bounds.height() - picture.height()) / 2;
        // A picture alone stands in the middle of the cell. Beside text it goes to the left edge,
        // and left-aligned text begins after it.
        if (text.isEmpty()) {
            painter.drawPixmap(bounds.left() + (bounds.width() - picture.width()) / 2, top, picture);
        } else {
            painter.drawPixmap(bounds.left() + 1, top, picture);
            textLeft = bounds.left() + 1 + picture.width() + g.textLeft;
        }
    }
    if (!text.isEmpty()) {
        painter.setFont(font.font);
        painter.setPen(font.color);
        const QRect area(
            bounds.left(), bounds.top() + g.textTop, bounds.width(), bounds.height() - g.textTop);
        if (align == taRight)
            painter.drawText(area.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignTop, text);
        else if (align == taCenter)
            painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, text);
        else
            painter.drawText(
                area.adjusted(textLeft - bounds.left(), 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.restore();
}

void TEditTableBase::PaintAdditionalRow(QPainter& painter)
{
    const TAuxiliaryData& g = m_geometry;
    painter.save();
    painter.setFont(m_fonts.AddRow.font);
    for (int c = 0; c < m_colCount; ++c) {
        const TPos& colPos = g.colPos[size_t(c)];
        const QRect bounds(
            colPos.start, g.addRowTop, colPos.end - colPos.start, g.addRowBottom - g.addRowTop);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(bounds.adjusted(0, 0, -1, -1));
        QString text;
        // A caption of "-" leaves the first field of the additional row empty; the other columns
        // take their text from GetAdditionalRowText.
        if (c == 0)
            text = m_captionAddRow == QLatin1String("-") ? QString() : m_captionAddRow;
        else
            text = GetAdditionalRowText(c);
        if (text.isEmpty())
            continue;
        painter.setPen(m_fonts.AddRow.color);
        painter.setClipRect(bounds.adjusted(1, 1, -1, -1));
        painter.drawText(bounds.adjusted(g.textLeft, g.textTop, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        // The frame of the next column lies outside this clip, so clipping has to be off before it
        // is drawn.
        painter.setClipping(false);
    }
    painter.restore();
}

// ---- Lent controls -----------------------------------------------------------------------------------

QWidget* TEditTableBase::ActiveControl() const
{
    // m_active stays set after HideControl, so a control counts as active only while it is shown
    // in the table.
    return m_active && m_active->isVisibleTo(this) ? m_active.data() : nullptr;
}

TEditTableBase::Hook* TEditTableBase::FindHook(const QWidget* ctrl)
{
    for (Hook& hook : m_hooks)
        if (hook.ctrl == ctrl)
            return &hook;
    return nullptr;
}

// Finds the property that carries the control's value: the one named by the owner, else the
// class's user property (the text of a line edit, the value of a spin box), else "text". An
// invalid result makes BindControl and ControlChanged stop before they use it.
QMetaProperty TEditTableBase::ValueProperty(const QWidget* ctrl, const QByteArray& name) const
{
    const QMetaObject* meta = ctrl->metaObject();
    if (name.isEmpty()) {
        const QMetaProperty user = meta->userProperty();
        if (user.isValid())
            return user;
        // A windowed control without a user property carries its value as its text.
        const int text = meta->indexOfProperty("text");
        return text >= 0 ? meta->property(text) : QMetaProperty();
    }
    const int index = meta->indexOfProperty(name.constData());
    return index >= 0 ? meta->property(index) : QMetaProperty();
}

// Forgets a control that another table takes over. It is neither hidden nor moved here; the new
// table does that when it binds the control.
void TEditTableBase::ReleaseControl(QWidget* ctrl)
{
    if (!ctrl)
        return;
    for (auto it = m_hooks.begin(); it != m_hooks.end(); ++it) {
        if (it->ctrl != ctrl)
            continue;
        QObject::disconnect(it->connection);
        ctrl->removeEventFilter(this);
        m_hooks.erase(it);
        // Given back, the text no longer stands over a cell.
        if (QLineEdit* edit = TextOfControl(ctrl))
            if (CellEditing* editing = CellEditing::Find(*edit))
                editing->SetCellEditor(false);
        break;
    }
    if (m_active == ctrl) {
        m_active = nullptr;
        update();
    }
}

// Watches a control's events and change signal for as long as it is lent. ActivateCell calls this
// before BindControl, because the home parent must be read before the control becomes a child of
// this table.
void TEditTableBase::HookControl(QWidget* ctrl, const QByteArray& notifyEvent)
{
    QPointer<QWidget> homeParent = ctrl->parentWidget();
    // Taken from another table: that table's hooks stay behind, so they never chain.
    if (auto* other = qobject_cast<TEditTableBase*>(ctrl->parentWidget()); other && other != this) {
        // The home is the parent noted by the first table, not that table itself, so the
        // destructor gives the control back to where it came from.
        if (const Hook* hook = other->FindHook(ctrl))
            homeParent = hook->homeParent;
        other->ReleaseControl(ctrl);
    }
    Hook* hook = FindHook(ctrl);
    // Moving from cell to cell with the same control ends here, so the signal is not connected
    // twice.
    if (hook && hook->notifyEvent == notifyEvent && hook->connection)
        return;
    if (!hook) {
        m_hooks.push_back({ ctrl, {}, {}, homeParent });
        hook = &m_hooks.back();
        ctrl->installEventFilter(this);
        // When this runs, the control's QPointer is already empty, hence the test for null. The
        // captured pointer is only compared, not used to reach the object.
        connect(ctrl, &QObject::destroyed, this, [this, ctrl] {
            std::erase_if(m_hooks, [ctrl](const Hook& h) { return h.ctrl.isNull() || h.ctrl == ctrl; });
        });
    }
    // The old connection is dropped before a new one is made, or one change would be reported
    // twice.
    QObject::disconnect(hook->connection);
    hook->connection = {};
    hook->notifyEvent = notifyEvent;

    // The change signal: the named one, or the value property's notify signal. A control without one
    // works without the hook.
    const QMetaObject* meta = ctrl->metaObject();
    QMetaMethod signal;
    if (notifyEvent.isEmpty()) {
        const QMetaProperty property = ValueProperty(ctrl, m_activeProperty);
        if (property.isValid() && property.hasNotifySignal())
            signal = property.notifySignal();
    } else {
        // The search goes from the last method backwards, so a signal of the derived class is
        // found before one of the same name in a base class. Only the name counts, not the
        // parameters.
        for (int i = meta->methodCount() - 1; i >= 0; --i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == notifyEvent) {
                signal = method;
                break;
            }
        }
    }
    if (!signal.isValid())
        return;
    // The slot is looked up by its signature at run time and takes no arguments, so a signal with
    // any parameters can be connected to it. Renaming the slot needs the same change in this
    // string.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("ControlChanged()"));
    hook->connection = connect(ctrl, signal, this, slot);
}

// Without an answer from the owner `ctrl` stays null, and the cell has no control to edit with.
void TEditTableBase::GetCellControl(
    int col, int row, QWidget*& ctrl, QByteArray& propertyName, QByteArray& notifyEvent)
{
    if (OnGetCtrl)
        OnGetCtrl(*this, col, row, ctrl, propertyName, notifyEvent);
}

void TEditTableBase::HideControl()
{
    if (m_active && m_active->parentWidget() == this && m_active->isVisibleTo(this)) {
        // Hiding the focused control would pass the focus on down the tab chain, out of the table.
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == m_active || m_active->isAncestorOf(focused)) && !m_readOnly) {
            // The flag keeps focusInEvent from activating the cell again while its control is
            // being hidden.
            m_focusing = true;
            setFocus(Qt::OtherFocusReason);
            m_focusing = false;
        }
        m_active->hide();
        update();
    }
}

// Puts the owner's control on the current cell. The steps depend on each other: the old control
// goes, the layout is brought up to date, the cell is limited to the table, and only then is the
// owner asked for a control, which is hooked and bound.
void TEditTableBase::ActivateCell()
{
    // AfterActivate runs however the steps end.
    struct AfterGuard {
        TEditTableBase& table;
        ~AfterGuard() { table.AfterActivate(); }
    } guard { *this };

    HideControl();
    BeforeActivate();
    if (m_relayout)
        RecalcLayout();
    ClipCurrent();
    m_activeReadOnly = false;
    // No control for a read-only table, an empty one or the column of running numbers. Clearing
    // m_active makes PaintCell draw the cell itself.
    if (m_readOnly || VisibleDataRows() == 0 || (m_col == 0 && m_autNumber)) {
        m_active = nullptr;
        update();
        return;
    }
    QWidget* ctrl = nullptr;
    QByteArray propertyName;
    QByteArray notifyEvent;
    GetCellControl(m_col, DataRow(m_row), ctrl, propertyName, notifyEvent);
    // The table itself or one of its ancestors cannot stand in a cell.
    if (ctrl && (ctrl == this || ctrl->isAncestorOf(this)))
        ctrl = nullptr;
    m_active = ctrl;
    // Stored before HookControl, which uses the name to find the value property's change signal.
    m_activeProperty = propertyName;
    if (ctrl) {
        // Buttons are bound but not hooked: their keys do not pass eventFilter, and their changes
        // do not reach ControlChanged.
        if (!qobject_cast<QAbstractButton*>(ctrl))
            HookControl(ctrl, notifyEvent);
        BindControl();
    }
    update();
}

// Loads the cell's value into the control, styles it, places it over the cell and moves the focus
// into it if the table had it. ActivateCell has already set m_active and m_activeProperty.
void TEditTableBase::BindControl()
{
    QWidget* ctrl = m_active;
    if (!ctrl)
        return;
    const int row = DataRow(m_row);
    bool readOnly = false;
    QVariant data;
    GetCellData(m_col, row, readOnly, data);
    m_activeReadOnly = readOnly;
    const QMetaProperty property = ValueProperty(ctrl, m_activeProperty);
    if (!property.isValid())
        return;

    auto* other = qobject_cast<TEditTableBase*>(ctrl->parentWidget());
    // HookControl has already released a hooked control from the other table; this also covers
    // buttons, which are not hooked.
    if (other && other != this)
        other->ReleaseControl(ctrl);
    {
        // Loading and styling are not edits.
        const QSignalBlocker blocker(ctrl);
        property.write(ctrl, data);
        if (ctrl->parentWidget() != this)
            ctrl->setParent(this);
        WriteIfPresent(*ctrl, "readOnly", readOnly);

        // All three parts of the styling are on by default. The owner switches off those it has
        // set itself.
        TCtrlProps props = cpColor | cpBorder | cpFont;
        if (OnSetCtrlProps)
            OnSetCtrlProps(*this, *ctrl, m_col, row, props);
        if (props.testFlag(cpColor)) {
            QPalette pal = ctrl->palette();
            const QColor colour
                = readOnly ? ReadOnlyColor.Resolve(palette()) : palette().color(QPalette::Base);
            pal.setColor(QPalette::Base, colour);
            pal.setColor(QPalette::Window, colour);
            ctrl->setPalette(pal);
        }
        if (props.testFlag(cpBorder))
            WriteIfPresent(*ctrl, "frame", !readOnly);
        if (props.testFlag(cpFont)) {
            const TEditTableFont& font = readOnly ? m_fonts.ReadOnly : m_fonts.Standard;
            ctrl->setFont(font.font);
            // The palette is read again because the colour step above may have changed it.
            QPalette pal = ctrl->palette();
            pal.setColor(QPalette::Text, font.color);
            pal.setColor(QPalette::WindowText, font.color);
            ctrl->setPalette(pal);
        }
    }

    TControlDimDelta delta;
    if (OnControlSize)
        OnControlSize(*this, m_col, row, delta);
    int dLeft = delta.left, dTop = delta.top, dWidth = delta.width, dHeight = delta.height;
    if (readOnly) {
        // A borderless read-only control sits inside the grid lines.
        dLeft += 2;
        dTop += 1;
        dWidth -= 3;
        dHeight -= 2;
    }
    // An editable cell in column 1 from 50 to 110 and a row from 44 to 62 gets left 50, top 45,
    // width 61 and height 18, covering the grid lines. Read-only it becomes 52, 46, 58 and 16. The
    // last column ends at the scroll bar instead.
    const TAuxiliaryData& g = m_geometry;
    const TPos& colPos = g.colPos[size_t(m_col)];
    const TPos& rowPos = g.rowPos[size_t(m_row)];
    const int left = colPos.start + (m_col == 0 ? 1 : 0) + dLeft;
    const int top = rowPos.start + 1 + dTop;
    const int height = rowPos.end - rowPos.start + dHeight;
    const int width
        = (m_col == m_colCount - 1 ? g.cellsRight - colPos.start : colPos.end - colPos.start + 1) + dWidth;
    // Corrections from the owner or a tiny cell could make the size negative; it is limited to 0.
    ctrl->setGeometry(left, top, std::max(0, width), std::max(0, height));
    ctrl->show();
    ctrl->raise();
    // The control comes directly after the table in the tab chain; focusInEvent depends on this
    // order for Shift+Tab.
    if (ctrl->window() == window() && ctrl->focusPolicy() & Qt::TabFocus)
        QWidget::setTabOrder(this, ctrl);
    // The focus moves only when it is already in the table, so activating a cell does not take it
    // from another field of the form.
    if (ctrl->focusPolicy() != Qt::NoFocus && (hasFocus() || isAncestorOf(QApplication::focusWidget())))
        ctrl->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(ctrl); edit && readOnly)
        edit->deselect();
    // The control's text takes clicks and keys as every cell editor does: until something is typed into it,
    // a click selects it whole (with SelectAllOnActivate), and Escape gives back the cell's value where the
    // control is the text itself.
    if (QLineEdit* edit = TextOfControl(ctrl)) {
        CellEditing& editing = CellEditing::Of(*edit);
        editing.SetCellEditor(true);
        editing.SetEscapeRestores(edit == ctrl);
        editing.SetClickSelects(SelectAllOnActivate);
        // A title over several lines becomes one line: "Air\temperature" is named "Air
        // temperature".
        editing.SetFieldName(m_col < m_columnTitles.size()
                ? m_columnTitles[m_col].split(QLatin1Char('\\')).join(QLatin1Char(' '))
                : QString());
        editing.Placed(!readOnly);
        // The owner's OnKeyDown still hears every key of the control first.
        if (edit == ctrl)
            ctrl->installEventFilter(this);
    }
}

QLineEdit* TEditTableBase::TextOfControl(QWidget* ctrl)
{
    if (ctrl == nullptr)
        return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(ctrl))
        return edit;
    // A spin box or an editable combo box: its text field.
    return ctrl->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// Carries an edit from the control to the owner. A change in a control that is not on the current
// cell is ignored, since its value would end up in the wrong row or column.
void TEditTableBase::ControlChanged()
{
    QWidget* ctrl = qobject_cast<QWidget*>(sender());
    if (m_destroying || !ctrl || ctrl != m_active)
        return;
    const QMetaProperty property = ValueProperty(ctrl, m_activeProperty);
    if (!property.isValid())
        return;
    const QVariant value = property.read(ctrl);
    const int row = DataRow(m_row);
    bool readOnly = false;
    QVariant current;
    GetCellData(m_col, row, readOnly, current);
    // Values of different types, such as a text against a number, are not compared but handed on
    // as they are, and a correction by the owner is not written back in this case.
    if (value.metaType() != current.metaType()) {
        QVariant data = value;
        SetCellData(m_col, row, data);
    } else if (value != current) {
        QVariant data = value;
        SetCellData(m_col, row, data);
        // The owner's handler may have moved to another cell, so the control is corrected only
        // while it is still the active one.
        if (data != value && m_active == ctrl) {
            // The owner corrected the value: show its value without reporting it as an edit.
            const QSignalBlocker blocker(ctrl);
            property.write(ctrl, data);
        }
    }
    // Runs even when the value equals the stored one and nothing was handed on.
    AfterSetData();
}

void TEditTableBase::SelectAllOfControl()
{
    // Line edits and spin boxes have a selectAll() slot; a control without one is left as it is.
    if (QWidget* ctrl = ActiveControl(); ctrl && ctrl->metaObject()->indexOfMethod("selectAll()") >= 0)
        QMetaObject::invokeMethod(ctrl, "selectAll");
}

// ---- Focus -------------------------------------------------------------------------------------------

void TEditTableBase::FocusTable()
{
    if (m_readOnly)
        return;
    // Without the flag setFocus would activate the cell through focusInEvent, and the call below
    // would do it a second time.
    m_focusing = true;
    setFocus(Qt::OtherFocusReason);
    m_focusing = false;
    ActivateCell();
}

void TEditTableBase::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The shown control follows the table in the tab chain: Shift+Tab out of it leaves the table
    // backwards instead of activating the cell again.
    if (event->reason() == Qt::BacktabFocusReason && ActiveControl() && !m_focusing) {
        focusPreviousChild();
        return;
    }
    if (!m_focusing && !m_readOnly)
        ActivateCell();
    update();
}

void TEditTableBase::OnFocusChanged(QWidget* old, QWidget* now)
{
    // A refused key is told in a message box, which takes the focus for a moment: the control stays.
    if (m_destroying || CellEditing::Telling())
        return;
    // Moves between the table and its children count as staying inside. When the whole window
    // loses the focus, `now` is null and the control is hidden too.
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (wasInside && !isInside) {
        HideControl();
        update();
    }
}

// ---- Keys and navigation -----------------------------------------------------------------------------

void TEditTableBase::SetTop(int top)
{
    // The value is taken unchecked; callers pass a row in range or limit it with ClipCurrent
    // afterwards. The bar follows silently, so ScrollChanged does not run.
    m_top = top;
    if (m_scrollBar) {
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setValue(top);
    }
}

void TEditTableBase::FireSelectCell()
{
    if (OnSelectCell)
        OnSelectCell(*this, m_col, DataRow(m_row));
}

// `top` is the first visible row being tried out by Navigate, which need not be m_top yet.
bool TEditTableBase::CellReadOnlyForMove(int col, int visibleRow, int top)
{
    // Without an owner's answer a cell counts as read-only here.
    bool readOnly = true;
    QVariant data;
    GetCellData(col, visibleRow + top, readOnly, data);
    return readOnly;
}

// Moves the current cell for one key. False means there was nowhere to go, and the caller may pass
// the key on.
bool TEditTableBase::Navigate(int key)
{
    if (m_relayout)
        RecalcLayout();
    const int maxTop = std::max(0, m_rowCount - m_visibleRowCount);
    const int visible = VisibleDataRows();
    if (visible == 0)
        return false;
    const int lastRow = visible - 1;
    // The move is worked out on copies, so every early return leaves the table as it was.
    int row = m_row, col = m_col, top = m_top;

    switch (key) {
    // Paging goes to the edge of the view first and scrolls after that. With 10 rows, 4 visible,
    // from row 1 at the top, PageDown goes to row 3, then scrolls m_top to 4, then to 6, and then
    // returns false.
    case Qt::Key_PageUp:
        if (row > 0)
            row = 0;
        else if (top > 0)
            top = std::max(0, top - m_visibleRowCount);
        else
            return false;
        break;
    case Qt::Key_PageDown:
        if (row < lastRow)
            row = lastRow;
        else if (top < maxTop)
            top = std::min(maxTop, top + m_visibleRowCount);
        else
            return false;
        break;
    case Qt::Key_Up:
        if (row > 0)
            --row;
        else if (top > 0)
            --top;
        else
            return false;
        break;
    case Qt::Key_Down:
        if (row < lastRow)
            ++row;
        else if (top < maxTop)
            ++top;
        else
            return false;
        break;
    case Qt::Key_Right:
        // The next editable cell in reading order. Wrapping into the last visible row while rows remain
        // below scrolls down by one; leaving the last visible row scrolls down by one as well while data
        // rows follow, so the current row stays within the visible rows.
        for (;;) {
            // With 10 rows, 4 visible and 3 columns, stepping right from the last column of row 2
            // at top 0 reaches row 3, the last visible one. The view scrolls to top 1 and the row
            // goes back to 2, so data row 3 is current.
            if (++col >= m_colCount) {
                col = 0;
                ++row;
                if (row > lastRow) {
                    if (top >= maxTop)
                        return false;
                    ++top;
                    row = lastRow;
                } else if (row == lastRow && top < maxTop) {
                    ++top;
                    --row;
                }
            }
            if (!CellReadOnlyForMove(col, row, top))
                break;
        }
        break;
    case Qt::Key_Left:
        // The previous editable cell in reading order, never above the first visible row; wrapping into
        // the first visible row while rows are scrolled out above scrolls up by one.
        for (;;) {
            // The mirror of the step to the right: from column 0 of row 1 at top 2, the wrap
            // reaches row 0, so the view scrolls to top 1 and the row returns to 1. The data row
            // goes from 3 to 2.
            if (--col < 0) {
                col = m_colCount - 1;
                --row;
                if (row < 0)
                    return false;
                if (row == 0 && top > 0) {
                    --top;
                    ++row;
                }
            }
            if (!CellReadOnlyForMove(col, row, top))
                break;
        }
        break;
    default:
        return false;
    }

    // The view is scrolled before the cell is limited and activated, since both work from m_top.
    // The owner hears of the move last, when the new control is in place.
    if (top != m_top)
        SetTop(top);
    m_row = row;
    m_col = col;
    ClipCurrent();
    ActivateCell();
    FireSelectCell();
    return true;
}

// True means the key moves the table's current cell; false leaves it to the control.
bool TEditTableBase::ControlWantsNavigation(int key, Qt::KeyboardModifiers modifiers) const
{
    if (modifiers.testFlag(Qt::AltModifier) || m_activeReadOnly)
        return true;
    if (m_active && m_active->property("readOnly").toBool())
        return true;
    const auto* edit = qobject_cast<const QLineEdit*>(m_active.data());
    // With text selected, an arrow key first acts on the selection inside the field. The same goes
    // for controls that are not line edits.
    if (!edit || edit->hasSelectedText())
        return false;
    // The cell is left only when the text cursor is already at the end the key points to; until
    // then the arrows move within the text.
    if (key == Qt::Key_Left || key == Qt::Key_Up)
        return edit->cursorPosition() == 0;
    if (key == Qt::Key_Right || key == Qt::Key_Down)
        return edit->cursorPosition() == edit->text().size();
    return false;
}

void TEditTableBase::ForwardToParent(QEvent* event)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // The event being delivered still belongs to its sender, so the parent gets a copy, which is
    // freed after the call.
    std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(parent, copy.get());
}

bool TEditTableBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_active.data() || !m_active)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // If the control ignores this key, Qt passes the same event object up to the table;
        // keyPressEvent recognises it by this pointer.
        m_controlKey = event;
        int key = keyEvent->key();
        if (OnKeyDown) {
            // The handler may replace the key: 0 swallows it, any other value is used for the
            // navigation below. The control itself still receives the original event.
            OnKeyDown(*this, m_col, DataRow(m_row), key, keyEvent->modifiers());
            if (key == 0)
                return true;
        }
        if (IsNavigationKey(key) && ControlWantsNavigation(key, keyEvent->modifiers())) {
            if (!Navigate(key))
                ForwardToParent(event); // nothing to move to: the parent window gets the key
            m_controlKey = nullptr;
            return true;
        }
        return false; // the control's own handling; keys it ignores bubble up to the table
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A plain wheel turn stays with the control, so a spin box can change its value; with Alt
        // it moves through the rows.
        if (!wheel->modifiers().testFlag(Qt::AltModifier))
            return false;
        if (!ControlMouseWheel(wheel))
            ForwardToParent(event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TEditTableBase::keyPressEvent(QKeyEvent* event)
{
    if (event == m_controlKey) {
        // The control saw this key first and left it: it goes on to the parent, not into navigation.
        m_controlKey = nullptr;
        event->ignore();
        return;
    }
    int key = event->key();
    bool handled = false;
    if (IsNavigationKey(key)) {
        // Here the table moves first and the owner hears the key afterwards, so OnKeyDown gets the
        // new cell. In eventFilter the owner is asked before the move.
        handled = Navigate(key);
        if (handled)
            SelectAllOfControl();
    }
    if (OnKeyDown)
        OnKeyDown(*this, m_col, DataRow(m_row), key, event->modifiers());
    if (handled || key == 0)
        event->accept();
    else
        event->ignore(); // Qt hands it to the parent
}

// ---- Mouse and wheel ---------------------------------------------------------------------------------

void TEditTableBase::mousePressEvent(QMouseEvent* event)
{
    CellMouseDown(event);
}

void TEditTableBase::CellMouseDown(QMouseEvent* event)
{
    if (m_relayout)
        RecalcLayout();
    const TAuxiliaryData& g = m_geometry;
    const QPoint at = event->position().toPoint();
    int row = -1, col = -1;
    // The comparisons leave out the first pixel of a row or column, so a click on that edge hits
    // no cell. A place without a data row leaves the row at -1.
    for (int r = 0; r < VisibleDataRows(); ++r)
        if (at.y() > g.rowPos[size_t(r)].start && at.y() < g.rowPos[size_t(r)].end)
            row = r;
    for (int c = 0; c < m_colCount; ++c) {
        const int right = c == m_colCount - 1 ? g.cellsRight : g.colPos[size_t(c)].end;
        if (at.x() > g.colPos[size_t(c)].start && at.x() < right)
            col = c;
    }
    if (row >= 0 && col >= 0) {
        // Row and column are reported one after the other: a click that changes both calls
        // OnSelectCell twice, the first time with the new row and the old column.
        if (row != m_row) {
            m_row = row;
            FireSelectCell();
        }
        if (col != m_col) {
            m_col = col;
            FireSelectCell();
        }
        if (OnMouseDown)
            OnMouseDown(*this, m_col, DataRow(m_row), at.x(), at.y());
    }
    // Runs for clicks outside the cells too: the table takes the focus and shows the control of
    // the unchanged current cell.
    HideControl();
    FocusTable();
    update();
    QWidget* ctrl = ActiveControl();
    if (!ctrl || row < 0 || col < 0)
        return;
    // The press reaches the new control at the same point, with its release so that nothing keeps
    // repeating.
    const QPointF local = ctrl->mapFrom(this, event->position());
    // Thanks to the passed-on press, the first click already works the control, for example the
    // arrow of a spin box or a check box.
    QMouseEvent press(QEvent::MouseButtonPress, local, event->globalPosition(), event->button(),
        event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(ctrl, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, event->globalPosition(), event->button(),
        event->buttons() & ~event->button(), event->modifiers());
    QCoreApplication::sendEvent(ctrl, &release);
    if (SelectAllOnActivate)
        SelectAllOfControl();
    // Nothing typed yet: a further click into the control selects its text again.
    if (QLineEdit* edit = TextOfControl(ctrl))
        CellEditing::Of(*edit).Placed(!m_activeReadOnly);
}

// Moves the current row by `step`; at the edge of the view it scrolls one row instead and the
// current row keeps its place. False at either end of the data and for an empty table.
bool TEditTableBase::ScrollRows(int step)
{
    if (m_relayout)
        RecalcLayout();
    const int maxTop = std::max(0, m_rowCount - m_visibleRowCount);
    const int target = m_row + step;
    if (target > VisibleDataRows() - 1) {
        if (m_top >= maxTop)
            return false;
        SetTop(m_top + 1);
    } else if (target < 0) {
        if (m_top <= 0)
            return false;
        SetTop(m_top - 1);
    } else {
        m_row = target;
    }
    ClipCurrent();
    ActivateCell();
    FireSelectCell();
    return true;
}

void TEditTableBase::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0) {
        event->ignore();
        return;
    }
    // The focus comes first, so the control that ScrollRows activates takes it over.
    FocusTable();
    // Away from the user: one row up.
    if (ScrollRows(amount > 0 ? -1 : 1))
        event->accept();
    else
        event->ignore();
}

bool TEditTableBase::ControlMouseWheel(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Alt may turn the wheel sideways.
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0)
        return false;
    return ScrollRows(amount > 0 ? -1 : 1);
}

// ---- Buttons and scroll bar --------------------------------------------------------------------------

TTableButtons TEditTableBase::GetEnabledButtons()
{
    // Delete needs a row; the other three are on by default. The owner can change each of them,
    // and which buttons are visible is decided separately in the button properties.
    TTableButtons enabled = tbCopy | tbInsert | tbNew;
    if (m_rowCount > 0)
        enabled |= tbDelete;
    if (OnToggleButtons)
        OnToggleButtons(*this, enabled);
    return enabled;
}

void TEditTableBase::UpdateButtonStates()
{
    if (!m_buttons[0])
        return; // before the first layout; EnsureChildren calls again
    const TTableButtons enabled = GetEnabledButtons();
    for (TTableButton which : ButtonOrder)
        m_buttons[ButtonSlot(which)]->setEnabled(enabled.testFlag(which));
}

void TEditTableBase::UpdateScrollBar()
{
    if (!m_scrollBar) {
        ClipCurrent();
        return;
    }
    const int range = std::max(0, m_rowCount - m_visibleRowCount);
    const bool shown = m_rowCount > m_visibleRowCount;
    {
        // A new range can change the bar's value by itself; unblocked, that would run
        // ScrollChanged and pull the focus into the table.
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setRange(0, range);
        // With 10 rows and 4 visible the range is 6 and the page 4; the page stays at least 1 when
        // there is nothing to scroll.
        m_scrollBar->setPageStep(std::max(1, std::min(range, m_visibleRowCount)));
        m_scrollBar->setSingleStep(1);
        ClipCurrent();
        m_scrollBar->setValue(m_top);
    }
    // When the bar comes or goes, the last column changes its width, so the layout has to be
    // computed again.
    if (shown != m_scrollBar->isVisibleTo(this)) {
        m_scrollBar->setVisible(shown);
        m_relayout = true;
    }
    update();
}

void TEditTableBase::ScrollChanged(int position)
{
    // The current row keeps its place on the screen and thus stands for another data row;
    // FocusTable loads that row's value into the control. OnSelectCell is not called.
    m_top = position;
    ClipCurrent();
    FocusTable();
    update();
}

void TEditTableBase::ButtonClicked(TTableButton which)
{
    switch (which) {
    case tbCopy:
        CopyClick();
        break;
    case tbDelete:
        DeleteClick();
        break;
    case tbInsert:
        InsertClick();
        break;
    case tbNew:
        NewClick();
        break;
    }
}

void TEditTableBase::CopyClick()
{
    // Copying is wholly the owner's work: without a handler nothing happens, and the table changes
    // its row count only if the handler does so.
    if (!OnBtnCopyClick)
        return;
    bool reject = false;
    OnBtnCopyClick(*Button(tbCopy), m_col, DataRow(m_row), reject);
    if (reject)
        return;
    UpdateButtonStates();
    FocusTable();
}

void TEditTableBase::DeleteClick()
{
    bool reject = false;
    if (OnBtnDeleteClick)
        OnBtnDeleteClick(*Button(tbDelete), m_col, DataRow(m_row), reject);
    if (reject)
        return;
    // The control is hidden while its row is still counted. If the last row goes, SetRowCount
    // moves the current cell to the one before it.
    HideControl();
    if (m_rowCount > 0)
        SetRowCount(m_rowCount - 1);
    UpdateButtonStates();
    FocusTable();
}

void TEditTableBase::InsertClick()
{
    // The handler runs before the count grows, so it sees the current row at its old number and
    // can refuse with `reject`.
    bool reject = false;
    if (OnBtnInsertClick)
        OnBtnInsertClick(*Button(tbInsert), m_col, DataRow(m_row), reject);
    if (reject)
        return;
    SetRowCount(m_rowCount + 1);
    UpdateButtonStates();
    FocusTable();
}

void TEditTableBase::NewClick()
{
    bool reject = false;
    if (OnBtnNewClick)
        OnBtnNewClick(*Button(tbNew), m_col, DataRow(m_row), reject);
    if (reject)
        return;
    // The count is raised first because that extends the scroll bar's range, and SetTop would
    // otherwise be cut off at the old end. From 10 to 11 rows with 4 visible, the view starts at 7
    // and the current row is 3, which is data row 10.
    SetRowCount(m_rowCount + 1);
    UpdateButtonStates();
    // The new row is the last: the view moves to the end so that the last visible row is that row.
    SetTop(std::max(0, m_rowCount - m_visibleRowCount));
    m_row = VisibleDataRows() - 1;
    ClipCurrent();
    FireSelectCell();
    FocusTable();
}
