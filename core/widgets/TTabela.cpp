// SPDX-License-Identifier: MIT
// Table control: the records of a list (or the fields of one record) as rows, edited one cell at a time.
#include "TTabela.h"

#include "CellEditing.h"
#include "DayNumbers.h"
#include "KeyKinds.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>

namespace {

constexpr int ParkedTop = -10000; // hidden in-place controls wait far above the control
constexpr int CopyRowHeight = 18;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 26;
constexpr int AutoScrollMs = 200;
constexpr int WideColumn = 64; // columns without their own width property

// Dates the picker takes.
const QDate FirstDate(1900, 1, 1);
const QDate LastDate(5000, 12, 31);

constexpr double MsPerDay = 86400000.0;

// Date-time (days since 30 December 1899) to date and time of day; invalid outside the years 1..9999.
QDateTime ToQDateTime(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0.0;
    if (!std::isfinite(dateTime) || !DecodeDateTime(dateTime, year, month, day, hour) || year < 1)
        return {};
    const int ms = std::clamp(int(std::lround(hour * 3600000.0)), 0, int(MsPerDay) - 1);
    return QDateTime(QDate(year, month, day), QTime::fromMSecsSinceStartOfDay(ms));
}

// The user's short date format with four-digit years: a two-digit year could not reach the picker's range
// of 1900 to 5000.
QString ShortDateFormat()
{
    return TypedDateEdit::WithFourDigitYears(QLocale().dateFormat(QLocale::ShortFormat));
}

QString ShortTimeFormat()
{
    return QLocale().timeFormat(QLocale::ShortFormat);
}

bool IsTextField(const TabelaCell& cell)
{
    const TLSO_Typ* field = cell.IsSet() ? cell.record->FieldData(cell.index) : nullptr;
    return field != nullptr && field->Kind() == lkText;
}

bool IsFieldOf(const TabelaCell& cell, TLSOKind a, TLSOKind b)
{
    const TLSO_Typ* field = cell.IsSet() ? cell.record->FieldData(cell.index) : nullptr;
    return field != nullptr && (field->Kind() == a || field->Kind() == b);
}

void SetTextColours(QWidget& widget, const QColor& base, const QColor& text)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    widget.setPalette(p);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TEditTab_typ
// ---------------------------------------------------------------------------------------------------------

TEditTab_typ::TEditTab_typ(TTabela& table)
    : tedit_typ(&table)
    , m_table(table)
{
    setFrame(false);
    setObjectName(QStringLiteral("TEditTab_typ"));
}

void TEditTab_typ::keyPressEvent(QKeyEvent* event)
{
    // Left and right leave the edit only from the ends of its text (always when it takes no input), so
    // the caret can still travel inside a text. The state before the edit's own handling decides.
    const int key = event->key();
    const bool noSelection = !hasSelectedText();
    bool forward = false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        forward = true;
        break;
    case Qt::Key_Left:
        forward = isReadOnly() || (noSelection && cursorPosition() == 0);
        break;
    case Qt::Key_Right:
        forward = isReadOnly() || (noSelection && cursorPosition() == text().size());
        break;
    default:
        break;
    }
    tedit_typ::keyPressEvent(event);
    if (forward)
        m_table.NavigationKey(key);
}

void TEditTab_typ::mouseDoubleClickEvent(QMouseEvent* event)
{
    tedit_typ::mouseDoubleClickEvent(event);
    if (m_table.OnZeileDblClick)
        m_table.OnZeileDblClick(m_table);
}

// ---------------------------------------------------------------------------------------------------------
// TTabela: construction and properties
// ---------------------------------------------------------------------------------------------------------

TTabela::TTabela(QWidget* parent)
    : QWidget(parent)
    , EditFeld(new TEditTab_typ(*this))
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
    , m_listBox(new TComboBox_Auswahl_Edit(this))
    , m_kalendar(new ClickTypedTimeEdit(this))
    , m_dateEdit(new TypedDateEdit(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_opisKolumn = QStringList { TranslateText(QStringLiteral("No.")) };
    m_opisKopierZeile = TranslateText(QStringLiteral("Copy:"));
    m_fontTitel = m_fontLabel = m_fontEdit = m_fontButtons = font();

    static const char* const captions[4] = { "&New", "&Delete", "&Copy", "&Insert" };
    static const char* const names[4]
        = { "Button_Neu", "Button_Loschen", "Button_Kopieren", "Button_Einfugen" };
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(TranslateText(QString::fromLatin1(captions[i])), this);
        button->setObjectName(QString::fromLatin1(names[i]));
        // The in-place control keeps the focus while a button is used.
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        const int kind = i + 1;
        connect(button, &QPushButton::clicked, this, [this, kind] { ButtonAction(kind); });
        m_buttons[size_t(i)] = button;
    }

    m_scrollBar->setObjectName(QStringLiteral("TscrTab"));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &TTabela::OnScrollPosition);

    connect(EditFeld, &tedit_typ::ValueWritten, this, &TTabela::NotifyEdit);
    EditFeld->installEventFilter(this);
    CellEditing::Of(*EditFeld).SetCellEditor(true);

    m_listBox->setObjectName(QStringLiteral("TListBox_typ"));
    m_listBox->setFrame(false);
    if (QLineEdit* text = m_listBox->lineEdit())
        CellEditing::Of(*text).SetCellEditor(true);
    connect(m_listBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_placing && m_shownKind == 1 && !m_shownAlternativ)
            WriteListIndex(index);
    });
    connect(m_listBox, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_placing && m_shownKind == 1 && m_shownAlternativ)
            WriteListText(text);
    });

    m_kalendar->setObjectName(QStringLiteral("TKalendar"));
    m_kalendar->setFrame(false);
    m_kalendar->setDateRange(FirstDate, LastDate);
    m_kalendar->SetCell(true);
    connect(m_kalendar, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        if (!m_placing && m_shownKind == 2 && m_shownAlternativ)
            WriteDateTime(value);
    });
    m_kalendar->installEventFilter(this);
    m_dateEdit->setObjectName(QStringLiteral("TKalendarDate"));
    m_dateEdit->LineEdit()->setFrame(false);
    m_dateEdit->SetDateRange(FirstDate, LastDate);
    // The table takes the typed date when it puts the field away, and tells a refusal then.
    m_dateEdit->SetLeaving(TypedDateEdit::Leaving::ByOwner);
    m_dateEdit->SetCell(true);
    connect(m_dateEdit, &TypedDateEdit::DateTaken, this, [this](const QDate& date) {
        if (!m_placing && m_shownKind == 2 && !m_shownAlternativ)
            WriteDateTime(QDateTime(date, QTime(0, 0)));
    });
    m_dateEdit->LineEdit()->installEventFilter(this);
    // Enter closes the field once its date is taken; the table keeps the focus and draws the cell.
    connect(m_dateEdit, &TypedDateEdit::EnterTaken, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_shownKind != 2 || m_shownAlternativ)
                return;
            ParkEditControls();
            PaintRows();
        });
    });

    m_autoScroll.setInterval(AutoScrollMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &TTabela::AutoScrollTick);
    connect(qApp, &QApplication::focusChanged, this, &TTabela::OnFocusChanged);

    ParkEditControls();
    SetFontEdit(m_fontEdit);
    Relayout();
}

TTabela::~TTabela()
{
    // Handlers may reach the owner, which can be gone by now.
    disconnect(qApp, nullptr, this, nullptr);
    m_autoScroll.stop();
}

void TTabela::SetileZeile(int rows)
{
    rows = std::clamp(rows, 1, MaxRows);
    if (rows == m_ileZeile)
        return;
    m_ileZeile = rows;
    ClipView();
    UpdateScrollRange();
    Relayout();
}

void TTabela::SetileSpalten(int columns)
{
    columns = std::clamp(columns, 1, MaxColumns);
    if (columns == m_ileSpalten)
        return;
    m_ileSpalten = columns;
    ClipView();
    Relayout();
}

bool TTabela::ButtonShown(int kind) const
{
    return kind >= 1 && kind <= 4 && m_buttonShown[size_t(kind - 1)];
}

void TTabela::SetButtonShown(int kind, bool on)
{
    if (kind < 1 || kind > 4)
        return;
    Change(m_buttonShown[size_t(kind - 1)], on);
}

void TTabela::SetBoldFont(bool on)
{
    m_boldFont = on;
    // Bold or not regardless of the focus.
    EditFeld->SetFontBoldFocused(on);
    EditFeld->SetFontBoldImmer(on);
    SetFontEdit(m_fontEdit);
}

void TTabela::SetFontEdit(const QFont& font)
{
    m_fontEdit = font;
    QFont controls = font;
    controls.setBold(m_boldFont);
    EditFeld->setFont(controls);
    m_listBox->setFont(controls);
    m_kalendar->setFont(controls);
    m_dateEdit->setFont(controls);
    Relayout();
}

void TTabela::SetFontButtons(const QFont& font)
{
    m_fontButtons = font;
    for (QPushButton* button : m_buttons)
        button->setFont(font);
    Relayout();
}

int TTabela::szerSpalte(int column) const
{
    if (column < 0 || column > MaxColumns)
        return 0;
    return column < int(m_szerSpalte.size()) ? m_szerSpalte[size_t(column)] : WideColumn;
}

void TTabela::SetszerSpalte(int column, int width)
{
    if (column < 0 || column >= int(m_szerSpalte.size()))
        return;
    Change(m_szerSpalte[size_t(column)], std::max(0, width));
}

void TTabela::SetMaxCount(int count)
{
    count = std::max(0, count);
    if (count == m_maxCount)
        return;
    m_maxCount = count;
    // Record mode: the rows are MaxCount fields, so the view starts again.
    if (!m_editList)
        SetDataRecord(m_record);
    else
        Relayout();
}

void TTabela::SetMinCount(int count)
{
    Change(m_minCount, std::max(0, count));
}

QPushButton* TTabela::Button(int kind) const
{
    return kind >= 1 && kind <= 4 ? m_buttons[size_t(kind - 1)] : nullptr;
}

QSize TTabela::sizeHint() const
{
    // At design size: columns, a gap and the button column; label, heading, rows and copy row.
    int width = 0;
    for (int c = 0; c <= m_ileSpalten; ++c)
        width += szerSpalte(c);
    const int height
        = m_wysLabel + m_wysTitelZeile + m_ileZeile * m_wysZeilen + (m_kopierZeile ? CopyRowHeight : 0);
    return { width + 8 + ButtonWidth, height + 2 };
}

// ---------------------------------------------------------------------------------------------------------
// Binding and view state
// ---------------------------------------------------------------------------------------------------------

int TTabela::RowCount() const
{
    if (m_editList)
        return m_list != nullptr ? m_list->Count() : 0;
    return m_record != nullptr ? m_maxCount : 0;
}

int TTabela::VisibleRows() const
{
    return std::clamp(RowCount() - m_zeileOffset, 0, m_ileZeile);
}

TLS_Typ* TTabela::RecordOfRow(int absoluteRow) const
{
    if (m_editList)
        return m_list != nullptr ? m_list->Item(absoluteRow - 1) : nullptr;
    return absoluteRow >= 1 && absoluteRow <= m_maxCount ? m_record : nullptr;
}

TLS_Typ* TTabela::CurrentRecord() const
{
    if (m_aktZeile < 1 || m_aktZeile > VisibleRows())
        return nullptr;
    return RecordOfRow(m_zeileOffset + m_aktZeile);
}

void TTabela::SetDataList(TLista_Typ* list)
{
    const int count = list != nullptr ? list->Count() : -1;
    Bind(true, list, nullptr, count, !m_editList || list != m_list || count != m_boundCount);
}

void TTabela::SetDataRecord(TLS_Typ* record)
{
    Bind(false, nullptr, record, m_maxCount, m_editList || record != m_record || m_boundCount != m_maxCount);
}

// A list (list mode) or one record (record mode); the position starts over at the first cell when the
// data changed.
void TTabela::Bind(bool listMode, TLista_Typ* list, TLS_Typ* record, int count, bool startOver)
{
    // The owner may have changed the list behind the table: a typed date is not written to a cell that
    // may be gone.
    m_shownCell = {};
    ParkEditControls();
    if (startOver) {
        m_zeileOffset = 0;
        m_aktZeile = 1;
        m_aktSpalte = 1;
    }
    m_editList = listMode;
    m_list = list;
    m_record = record;
    m_boundCount = count;
    ClipView();
    UpdateScrollRange();
    Relayout();
    UpdateEditControls(m_focused);
}

void TTabela::ScrollToRow(int index)
{
    if (index < 0 || index >= RowCount())
        return;
    TakeTypedNumber();
    const int oldRow = m_zeileOffset + m_aktZeile;
    if (index >= m_ileZeile) {
        m_zeileOffset = index - m_ileZeile + 1;
        m_aktZeile = m_ileZeile;
    } else {
        m_zeileOffset = 0;
        m_aktZeile = index + 1;
    }
    ParkEditControls();
    UpdateScrollRange();
    PaintRows();
    UpdateEditControls(m_focused);
    if (m_zeileOffset + m_aktZeile != oldRow)
        FireRowChange();
}

void TTabela::ClipView()
{
    const int maxOffset = std::max(0, RowCount() - m_ileZeile);
    m_zeileOffset = std::clamp(m_zeileOffset, 0, maxOffset);
    m_aktZeile = std::clamp(m_aktZeile, 1, std::max(1, VisibleRows()));
    m_aktSpalte = std::clamp(m_aktSpalte, 1, m_ileSpalten);
}

void TTabela::UpdateScrollRange()
{
    // Set by the table itself: no position notification.
    const QSignalBlocker blocker(m_scrollBar);
    const int maximum = std::max(0, RowCount() - m_ileZeile);
    m_scrollBar->setRange(0, maximum);
    m_scrollBar->setPageStep(m_ileZeile);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setValue(m_zeileOffset);
    m_scrollBar->setVisible(maximum > 0);
}

void TTabela::FireRowChange()
{
    pEl = CurrentRecord();
    Zeile = m_zeileOffset + m_aktZeile;
    Spalte = m_aktSpalte;
    if (OnZmianaZeile)
        OnZmianaZeile(*this);
}

// ---------------------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------------------

int TTabela::Scaled(double value) const
{
    const double scale = m_width1024 > 0 ? double(width()) / m_width1024 : 1.0;
    return int(std::lround(value * scale));
}

TTabela::Layout TTabela::ComputeLayout() const
{
    Layout l;
    // Every size is a design size times Width / Width_1024 (without a design width: as designed).
    l.scale = m_width1024 > 0 ? double(width()) / m_width1024 : 1.0;
    l.labelHeight = Scaled(m_wysLabel);
    l.headingTop = l.labelHeight;
    l.headingHeight = Scaled(m_wysTitelZeile);
    l.rowsTop = l.headingTop + l.headingHeight;
    l.rowHeight = std::max(1, Scaled(m_wysZeilen));
    l.copyTop = l.rowsTop + m_ileZeile * l.rowHeight;
    l.copyHeight = m_kopierZeile ? Scaled(CopyRowHeight) : 0;
    l.bottom = l.copyTop + l.copyHeight;
    l.buttonWidth = Scaled(ButtonWidth);
    l.buttonHeight = Scaled(ButtonHeight);
    l.textLeft = Scaled(3) + 1;
    l.textTop = Scaled(4) + 1;

    l.columnLeft[0] = 0;
    for (int c = 0; c <= m_ileSpalten; ++c)
        l.columnLeft[size_t(c + 1)] = l.columnLeft[size_t(c)] + Scaled(szerSpalte(c));
    for (int c = m_ileSpalten + 2; c < int(l.columnLeft.size()); ++c)
        l.columnLeft[size_t(c)] = l.columnLeft[size_t(m_ileSpalten + 1)];

    // The scroll bar stands at the right edge of the last column and narrows it while shown.
    if (RowCount() > m_ileZeile) {
        const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const size_t end = size_t(m_ileSpalten + 1);
        const int right = l.columnLeft[end];
        l.columnLeft[end] = std::max(l.columnLeft[end - 1], right - barWidth);
        l.scrollBar = QRect(right - barWidth, l.rowsTop, barWidth, m_ileZeile * l.rowHeight);
    }

    // Buttons at the right edge: the first below the label band; the next at a fixed distance, or
    // spread so that the last ends with the rows (and the copy row).
    int shown = 0;
    for (bool on : m_buttonShown)
        shown += on ? 1 : 0;
    const int rowsHeight = m_ileZeile * l.rowHeight;
    int step = 0;
    if (m_odstButtons > 0)
        step = Scaled(m_odstButtons) + l.buttonHeight;
    else if (shown > 1)
        step = (rowsHeight + l.headingHeight - l.buttonHeight + l.copyHeight) / (shown - 1);
    int top = l.labelHeight + Scaled(m_odstButtonsGora);
    for (size_t i = 0; i < m_buttonShown.size(); ++i) {
        if (!m_buttonShown[i])
            continue;
        l.buttons[i] = QRect(width() - l.buttonWidth, top, l.buttonWidth, l.buttonHeight);
        top += step;
    }
    return l;
}

QRect TTabela::CellRect(int row, int column) const
{
    const Layout& l = m_layout;
    if (column < 0 || column > m_ileSpalten)
        return {};
    const int left = l.columnLeft[size_t(column)];
    const int w = l.columnLeft[size_t(column + 1)] - left;
    if (row == 0)
        return { left, l.headingTop, w, l.headingHeight };
    if (row == -1)
        return { left, l.copyTop, w, l.copyHeight };
    if (row < 1 || row > m_ileZeile)
        return {};
    return { left, l.rowsTop + (row - 1) * l.rowHeight, w, l.rowHeight };
}

void TTabela::Relayout()
{
    m_layout = ComputeLayout();
    PlaceSubControls();
    UpdateButtons();
    update();
}

void TTabela::PlaceSubControls()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setVisible(m_buttonShown[i]);
        if (m_buttonShown[i])
            m_buttons[i]->setGeometry(m_layout.buttons[i]);
    }
    if (!m_layout.scrollBar.isNull())
        m_scrollBar->setGeometry(m_layout.scrollBar);
    m_scrollBar->setVisible(!m_layout.scrollBar.isNull());
    QWidget* shown = m_shownKind == 0 ? static_cast<QWidget*>(EditFeld)
        : m_shownKind == 1            ? static_cast<QWidget*>(m_listBox)
        : m_shownKind == 2            ? ShownPicker()
                                      : nullptr;
    if (shown != nullptr) {
        QRect rect = CellRect(m_aktZeile, m_aktSpalte);
        if (RowMarked())
            rect.adjust(1, 1, -1, -1);
        // The date field with its calendar button needs the width of its longest date beside the button.
        if (shown == m_dateEdit)
            rect = m_dateEdit->GeometryOver(rect, m_layout.columnLeft[size_t(m_ileSpalten + 1)]);
        shown->setGeometry(rect);
    }
}

void TTabela::UpdateButtons()
{
    QPushButton* neu = m_buttons[0];
    QPushButton* loschen = m_buttons[1];
    QPushButton* kopieren = m_buttons[2];
    QPushButton* einfugen = m_buttons[3];
    if (m_editList && m_list != nullptr) {
        const int count = m_list->Count();
        neu->setEnabled(count < m_maxCount);
        einfugen->setEnabled(count < m_maxCount);
        loschen->setEnabled(count > m_minCount);
        kopieren->setEnabled(count > m_minCount || count > 0);
    } else {
        for (QPushButton* button : m_buttons)
            button->setEnabled(false);
    }
    // Nothing to copy into or insert from without the owner's copy record.
    if (AskCopyRecord() == nullptr) {
        kopieren->setEnabled(false);
        einfugen->setEnabled(false);
    }
    if (OnUstawButtons)
        OnUstawButtons(*this);
}

void TTabela::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TTabela::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Frame colours and palette-role colours follow a system colour or theme change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        Relayout();
}

// ---------------------------------------------------------------------------------------------------------
// Cell protocol
// ---------------------------------------------------------------------------------------------------------

TTabela::CellInfo TTabela::AskCell(int absoluteRow, int column, TLS_Typ* record)
{
    Zeile = absoluteRow;
    Spalte = column;
    pEl = record;
    pC = {};
    koReadOnly = false;
    nrTypeControl = 0;
    Alternativ = false;
    RunCalendar = false;
    Lista.clear();
    if (OnGetAdres_pC)
        OnGetAdres_pC(*this);
    if (OnGet_koReadOnly)
        OnGet_koReadOnly(*this);
    if (OnGet_nrTypeControl)
        OnGet_nrTypeControl(*this);
    CellInfo info;
    info.cell = pC;
    info.readOnly = koReadOnly;
    info.kind = nrTypeControl;
    info.alternativ = Alternativ;
    info.runCalendar = RunCalendar;
    info.items = Lista;
    return info;
}

bool TTabela::AskReadOnly(int absoluteRow, int column)
{
    Zeile = absoluteRow;
    Spalte = column;
    pEl = RecordOfRow(absoluteRow);
    koReadOnly = false;
    if (OnGet_koReadOnly)
        OnGet_koReadOnly(*this);
    return koReadOnly;
}

TLS_Typ* TTabela::AskCopyRecord()
{
    pElkopiert = nullptr;
    if (OnGet_pElkopiert)
        OnGet_pElkopiert(*this);
    return pElkopiert;
}

QString TTabela::CellText(const CellInfo& info)
{
    const TabelaCell& cell = info.cell;
    if (!cell.IsSet() || cell.record->FieldData(cell.index) == nullptr)
        return {};
    TLS_Typ& record = *cell.record;
    switch (info.kind) {
    case 1: {
        if (info.alternativ)
            return record.GetString(cell.index);
        const int index = record.GetSmallInt(cell.index);
        if (index >= 0 && index < info.items.size())
            return info.items[index];
        // A stored index that names no item is no choice at all.
        if (index != -1)
            record.SetSmallInt(cell.index, -1);
        return {};
    }
    case 2: {
        const QDateTime value = ToQDateTime(record.GetDouble(cell.index));
        if (!value.isValid())
            return {};
        const QLocale locale;
        if (info.alternativ)
            return locale.toString(value.time(), ShortTimeFormat());
        // As the date field shows it.
        QString text = TypedDateEdit::DateText(value.date(), ShortDateFormat());
        if (value.time() != QTime(0, 0))
            text += QLatin1Char(' ') + locale.toString(value.time(), ShortTimeFormat());
        return text;
    }
    default:
        return record.GetString(cell.index);
    }
}

void TTabela::NotifyEdit()
{
    pEl = CurrentRecord();
    Zeile = m_zeileOffset + m_aktZeile;
    Spalte = m_aktSpalte;
    if (OnZmianaEdit)
        OnZmianaEdit(*this);
}

void TTabela::WriteListIndex(int index)
{
    if (!IsFieldOf(m_shownCell, lkSmallInt, lkSmallInt) || index < 0)
        return;
    TLS_Typ& record = *m_shownCell.record;
    if (record.GetSmallInt(m_shownCell.index) == index)
        return;
    record.SetSmallInt(m_shownCell.index, int16_t(index));
    NotifyEdit();
}

void TTabela::WriteListText(const QString& text)
{
    if (!IsTextField(m_shownCell))
        return;
    // The text buffer keeps room for its terminator: capacity − 1 characters.
    const int capacity = m_shownCell.record->FieldData(m_shownCell.index)->Size();
    m_shownCell.record->SetString(m_shownCell.index, text.left(std::max(0, capacity - 1)));
    NotifyEdit();
}

void TTabela::WriteDateTime(const QDateTime& value)
{
    if (!IsFieldOf(m_shownCell, lkDateTime, lkDouble) || !value.isValid())
        return;
    double stored = 0.0;
    if (m_shownAlternativ) {
        // Time of day: the fraction of a day.
        stored = value.time().msecsSinceStartOfDay() / MsPerDay;
    } else {
        // Date: whole days since 30 December 1899.
        const QDate date = value.date();
        stored = double(DateTimeDay(date.year(), date.month(), date.day()));
    }
    m_shownCell.record->SetDouble(m_shownCell.index, stored);
    NotifyEdit();
}

// ---------------------------------------------------------------------------------------------------------
// In-place controls and selection
// ---------------------------------------------------------------------------------------------------------

bool TTabela::RowMarked() const
{
    return m_zeileMarkieren && (m_focused || m_markierungImmer);
}

bool TTabela::HasTableFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == this || isAncestorOf(focus));
}

QWidget* TTabela::ShownPicker() const
{
    return m_shownAlternativ ? static_cast<QWidget*>(m_kalendar) : static_cast<QWidget*>(m_dateEdit);
}

void TTabela::TakeTypedDate()
{
    if (m_shownKind != 2 || m_shownAlternativ || m_placing)
        return;
    // Refused: the message waits until the focus has settled; the cell keeps its date.
    m_dateEdit->TakeOrShowDate(true);
}

bool TTabela::TakeTypedNumber()
{
    // Only while the edit stands over a cell it was placed on (a table bound anew forgets its cell first: the
    // record may be gone).
    if (m_shownKind != 0 || !m_shownCell.IsSet() || m_placing || !EditFeld->isEnabled())
        return true;
    return CellEditing::Of(*EditFeld).TakeEntry();
}

bool TTabela::TakePendingEntry()
{
    if (m_shownKind == 0)
        return TakeTypedNumber();
    if (m_shownKind != 2 || m_shownAlternativ || m_placing)
        return true;
    // Refused before a command reads the table: the message comes now, before the command, which does not
    // go on. The cell keeps its date, and the field shows it again.
    return m_dateEdit->TakeOrShowDate(false);
}

void TTabela::ParkEditControls()
{
    TakeTypedDate();
    TakeTypedNumber();
    // A time being typed is read before the field is put away: a refused one gives the cell its time back
    // while the field still writes into it, and is told once the focus has settled.
    if (m_shownKind == 2 && m_shownAlternativ && !m_placing)
        m_kalendar->TakeEntry(true);
    const bool hadFocus = HasTableFocus() && QApplication::focusWidget() != this;
    m_placing = true;
    // Keep the focus inside the table while its control is taken away.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    EditFeld->AttachData(nullptr);
    for (QWidget* control : { static_cast<QWidget*>(EditFeld), static_cast<QWidget*>(m_listBox),
             static_cast<QWidget*>(m_kalendar), static_cast<QWidget*>(m_dateEdit) }) {
        control->hide();
        control->move(control->x(), ParkedTop);
    }
    m_listBox->clear();
    m_shownKind = -1;
    m_shownCell = {};
    m_shownAlternativ = false;
    m_placing = false;
}

void TTabela::UpdateEditControls(bool focus)
{
    ParkEditControls();
    TLS_Typ* record = CurrentRecord();
    if (record == nullptr || m_aktSpalte < 1 || m_aktSpalte > m_ileSpalten)
        return;
    const CellInfo info = AskCell(m_zeileOffset + m_aktZeile, m_aktSpalte, record);
    if (info.readOnly)
        return;
    const QPalette& palette = this->palette();
    const QColor editBack = Background(ColorEditTlo, ParentKolorEditTlo);
    const QColor editText = ColorEditText.Resolve(palette);
    QWidget* control = nullptr;
    m_placing = true;
    m_shownCell = info.cell;
    m_shownAlternativ = info.alternativ;
    switch (info.kind) {
    case 1: {
        m_listBox->SetReadonly(!info.alternativ);
        m_listBox->addItems(info.items);
        const bool bound
            = info.alternativ ? IsTextField(info.cell) : IsFieldOf(info.cell, lkSmallInt, lkSmallInt);
        Q_ASSERT(!info.cell.IsSet() || bound);
        if (!bound)
            m_shownCell = {};
        if (info.alternativ) {
            const int capacity = bound ? info.cell.record->FieldData(info.cell.index)->Size() : 1;
            m_listBox->lineEdit()->setMaxLength(std::max(1, capacity - 1));
            m_listBox->setEditText(bound ? info.cell.record->GetString(info.cell.index) : QString());
        } else if (bound) {
            const int stored = info.cell.record->GetSmallInt(info.cell.index);
            if (stored >= 0 && stored < info.items.size()) {
                m_listBox->setCurrentIndex(stored);
            } else if (!info.items.isEmpty()) {
                // No valid choice yet: the first item, stored.
                m_listBox->setCurrentIndex(0);
                info.cell.record->SetSmallInt(info.cell.index, 0);
            } else {
                m_listBox->setCurrentIndex(-1);
            }
        } else {
            m_listBox->setCurrentIndex(-1);
        }
        m_listBox->setEnabled(bound);
        SetTextColours(*m_listBox, editBack, editText);
        control = m_listBox;
        break;
    }
    case 2: {
        const bool bound = IsFieldOf(info.cell, lkDateTime, lkDouble);
        Q_ASSERT(!info.cell.IsSet() || bound);
        if (!bound)
            m_shownCell = {};
        QDateTime value = bound ? ToQDateTime(info.cell.record->GetDouble(info.cell.index)) : QDateTime();
        if (!value.isValid())
            value = QDateTime(FirstDate, QTime(0, 0));
        if (info.alternativ) {
            m_kalendar->setCalendarPopup(false);
            m_kalendar->setDisplayFormat(ShortTimeFormat());
            m_kalendar->setTime(value.time());
            m_kalendar->setEnabled(bound);
            m_kalendar->SetFieldName(HeadingLines(m_aktSpalte).join(QLatin1Char(' ')));
            SetTextColours(*m_kalendar, editBack, editText);
            control = m_kalendar;
        } else {
            m_dateEdit->SetDisplayFormat(ShortDateFormat());
            m_dateEdit->SetRunCalendar(info.runCalendar);
            m_dateEdit->SetDate(value.date());
            m_dateEdit->SetFieldName(HeadingLines(m_aktSpalte).join(QLatin1Char(' ')));
            m_dateEdit->setEnabled(bound);
            SetTextColours(*m_dateEdit->LineEdit(), editBack, editText);
            control = m_dateEdit;
        }
        break;
    }
    default: {
        const bool bound = IsTextField(info.cell);
        Q_ASSERT(!info.cell.IsSet() || bound);
        if (bound) {
            EditFeld->AttachData(info.cell.record, info.cell.index);
            EditFeld->setReadOnly(false);
            EditFeld->setEnabled(true);
            pEl = record;
            Zeile = m_zeileOffset + m_aktZeile;
            Spalte = m_aktSpalte;
            if (OnUstawPar_ED)
                OnUstawPar_ED(*this);
        } else {
            m_shownCell = {};
            EditFeld->setEnabled(false);
        }
        if (bound)
            SetTextColours(*EditFeld, editBack, editText);
        else
            SetTextColours(*EditFeld, Background(ColorEditROTlo, false), ColorEditROText.Resolve(palette));
        EditFeld->setCursor(bound ? Qt::IBeamCursor : Qt::ArrowCursor);
        control = EditFeld;
        break;
    }
    }
    m_shownKind = info.kind == 1 || info.kind == 2 ? info.kind : 0;
    if (control == m_kalendar)
        m_timeTaken = m_kalendar->time();
    PlaceSubControls();
    control->show();
    control->raise();
    m_placing = false;
    if (focus && control->isEnabled()) {
        control->setFocus(Qt::OtherFocusReason);
        if (control == EditFeld)
            EditFeld->selectAll();
        else if (control == m_dateEdit)
            m_dateEdit->LineEdit()->selectAll();
        else if (control == m_listBox && info.alternativ)
            m_listBox->lineEdit()->selectAll();
        else if (control == m_kalendar)
            m_kalendar->SelectFirstSection();
    }
    // A control placed over its cell (by a click, a move, a row command or the owner) has not been typed
    // into: a click into it selects its whole text, so that what is typed next replaces the cell's value.
    const QString fieldName = HeadingLines(m_aktSpalte).join(QLatin1Char(' '));
    if (control == EditFeld) {
        CellEditing::Of(*EditFeld).SetFieldName(fieldName);
        CellEditing::Of(*EditFeld).Placed(true);
    } else if (control == m_listBox && info.alternativ) {
        CellEditing::Of(*m_listBox->lineEdit()).SetFieldName(fieldName);
        CellEditing::Of(*m_listBox->lineEdit()).Placed(true);
    }
    SetSelectOnClick(true);
}

void TTabela::SetSelectOnClick(bool on)
{
    m_selectOnClick = on;
    m_kalendar->SelectHoursOnNextClick(on && m_shownKind == 2 && m_shownAlternativ);
}

bool TTabela::InPlaceControlEvent(QObject* watched, QEvent* event)
{
    // The number and text editors (EditFeld, the free-text list) click, double-click, refuse, take Enter and
    // Escape as every cell editor does (CellEditing), and the date field as every date field does
    // (TypedDateEdit); here what the time field does as a cell's editor.
    if (watched != m_kalendar || m_shownKind != 2 || !m_shownAlternativ)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The entry is taken: a click into the field starts the next one. A refused entry has been told
            // and the cell has its time back; Enter goes no further.
            if (!m_kalendar->TakeEntry()) {
                SetSelectOnClick(true);
                return true;
            }
            m_timeTaken = m_kalendar->time();
            SetSelectOnClick(true);
            return false;
        case Qt::Key_Escape:
            // The time field writes every change at once: Escape writes back the time taken before.
            if (m_kalendar->isEnabled() && m_kalendar->time() != m_timeTaken)
                m_kalendar->setTime(m_timeTaken);
            m_kalendar->SelectFirstSection();
            SetSelectOnClick(true);
            return true;
        default:
            if (TypesNothing(key->key()))
                return false;
            break;
        }
        SetSelectOnClick(false);
    }
    // The time field selects its hours itself on the click it was told of.
    return false;
}

int TTabela::FindEditableColumn(int row, int column, SearchDirection direction)
{
    const int absolute = m_zeileOffset + row;
    if (!AskReadOnly(absolute, column))
        return column;
    auto searchLeft = [&]() {
        for (int c = column - 1; c >= 1; --c)
            if (!AskReadOnly(absolute, c))
                return c;
        return 0;
    };
    auto searchRight = [&]() {
        for (int c = column + 1; c <= m_ileSpalten; ++c)
            if (!AskReadOnly(absolute, c))
                return c;
        return 0;
    };
    int found = 0;
    if (direction == sdRight) {
        found = searchRight();
        if (found == 0)
            found = searchLeft();
    } else {
        found = searchLeft();
        if (found == 0)
            found = searchRight();
    }
    return found != 0 ? found : column;
}

void TTabela::SetCurrent(int row, int column)
{
    // A number typed into the cell being left is judged while that cell is still the current one.
    TakeTypedNumber();
    const int oldRow = m_aktZeile;
    m_aktZeile = row;
    m_aktSpalte = column;
    UpdateEditControls(m_focused);
    if (row != oldRow) {
        PaintRows();
        FireRowChange();
    } else {
        RefreshCurrentRow();
    }
}

void TTabela::SelectCell(int row, int column, SearchDirection direction)
{
    if (row < 1 || row > VisibleRows() || column < 1 || column > m_ileSpalten)
        return;
    // The picker writes each change at once, so nothing is pending in it when the cell changes.
    column = FindEditableColumn(row, column, direction);
    if (row == m_aktZeile && column == m_aktSpalte)
        return;
    SetCurrent(row, column);
}

void TTabela::NavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        SelectCell(m_aktZeile, m_aktSpalte - 1, sdLeft);
        break;
    case Qt::Key_Right:
        SelectCell(m_aktZeile, m_aktSpalte + 1, sdRight);
        break;
    case Qt::Key_Up:
        if (m_aktZeile > 1)
            SelectCell(m_aktZeile - 1, m_aktSpalte, sdClick);
        else if (m_zeileOffset > 0)
            ScrollBy(-1);
        break;
    case Qt::Key_Down:
        if (m_aktZeile < VisibleRows())
            SelectCell(m_aktZeile + 1, m_aktSpalte, sdClick);
        else if (m_zeileOffset + m_ileZeile < RowCount())
            ScrollBy(1);
        break;
    default:
        // Page keys reach the table and change nothing.
        break;
    }
}

void TTabela::ScrollBy(int rows)
{
    m_scrollBar->setValue(m_zeileOffset + rows);
}

void TTabela::OnScrollPosition(int position)
{
    TakeTypedNumber();
    const int old = m_zeileOffset;
    m_zeileOffset = position;
    ClipView();
    PaintRows();
    UpdateEditControls(m_focused);
    if (m_zeileOffset != old)
        FireRowChange();
}

// ---------------------------------------------------------------------------------------------------------
// Button actions
// ---------------------------------------------------------------------------------------------------------

void TTabela::ButtonAction(int kind)
{
    // The buttons take no focus: a date or number still being typed is taken before the rows change.
    TakeTypedDate();
    TakeTypedNumber();
    switch (kind) {
    case bkNew: {
        ClipView();
        std::unique_ptr<TLS_Typ> record = OnCreate_pEL ? OnCreate_pEL(*this) : nullptr;
        if (record != nullptr) {
            if (m_list == nullptr || !m_editList || m_list->Count() >= m_maxCount) {
                // No list to take it, or the list is full: as a refused insert.
                InsertRecord(std::move(record));
            } else {
                ParkEditControls();
                m_list->Add(std::move(record));
                const int count = m_list->Count();
                m_boundCount = count;
                // The new last row becomes the last visible row and current.
                m_zeileOffset = std::max(0, count - m_ileZeile);
                m_aktZeile = count - m_zeileOffset;
                m_aktSpalte = 1;
                UpdateScrollRange();
                Relayout();
                UpdateEditControls(m_focused);
                if (poNeu)
                    poNeu(*this);
            }
        }
        FocusCellEditor();
        FireRowChange();
        break;
    }
    case bkDelete: {
        TLS_Typ* record = CurrentRecord();
        if (record != nullptr && m_list != nullptr && m_editList) {
            pEl = record;
            Zeile = m_zeileOffset + m_aktZeile;
            Spalte = m_aktSpalte;
            EntfernenOK = true;
            if (OnEntfernen)
                OnEntfernen(*this);
            if (EntfernenOK && OnDispose_pEl) {
                ParkEditControls();
                const int index = m_zeileOffset + m_aktZeile - 1;
                pEl = record;
                OnDispose_pEl(*this);
                pEl = nullptr;
                if (m_list->Item(index) == record)
                    m_list->Delete(index);
                m_boundCount = m_list->Count();
                ClipView();
                UpdateScrollRange();
                Relayout();
                emit RowDeleted();
                if (poEntfernen)
                    poEntfernen(*this);
            }
        }
        // Also after No: the question took the focus, and the cell editor was put away with it.
        FocusCellEditor();
        FireRowChange();
        break;
    }
    case bkCopy: {
        TLS_Typ* record = CurrentRecord();
        if (record != nullptr) {
            // Both copy handlers meet a copy record, never none (an owner may send the action itself
            // while it has none).
            const bool copyRecord = AskCopyRecord() != nullptr;
            pEl = record;
            Zeile = m_zeileOffset + m_aktZeile;
            Spalte = m_aktSpalte;
            if (copyRecord && OnCopy_pElpElkopiert)
                OnCopy_pElpElkopiert(*this);
            update(QRect(0, m_layout.copyTop, width(), m_layout.copyHeight));
            UpdateButtons();
        }
        break;
    }
    case bkInsert: {
        std::unique_ptr<TLS_Typ> record = OnCreate_pEL ? OnCreate_pEL(*this) : nullptr;
        if (record != nullptr) {
            const bool copyRecord = AskCopyRecord() != nullptr;
            pEl = record.get();
            if (copyRecord && OnCopy_pElkopiertpEl)
                OnCopy_pElkopiertpEl(*this);
            InsertRecord(std::move(record));
            if (poEinfugen)
                poEinfugen(*this);
        }
        FocusCellEditor();
        FireRowChange();
        break;
    }
    default:
        break;
    }
}

void TTabela::FocusCellEditor()
{
    // The current column may take no input in the current row (a locked layer's name after Delete): the
    // editor goes to the nearest column that takes it.
    if (CurrentRecord() != nullptr && m_aktSpalte >= 1 && m_aktSpalte <= m_ileSpalten)
        m_aktSpalte = FindEditableColumn(m_aktZeile, m_aktSpalte, sdClick);
    if (!isVisible() || !isEnabled()) {
        UpdateEditControls(m_focused);
        return;
    }
    UpdateEditControls(true);
    // A cell without an editor: the table itself takes the keys (typing opens the editor of an editable
    // cell).
    if (!HasTableFocus())
        setFocus(Qt::OtherFocusReason);
}

void TTabela::InsertRecord(std::unique_ptr<TLS_Typ> record)
{
    if (record == nullptr)
        return;
    if (m_list == nullptr || !m_editList || m_list->Count() >= m_maxCount) {
        QApplication::beep();
        pEl = record.get();
        if (OnDispose_pEl)
            OnDispose_pEl(*this);
        pEl = nullptr;
        return; // the record is freed here
    }
    ParkEditControls();
    const int index = std::clamp(m_zeileOffset + m_aktZeile - 1, 0, m_list->Count());
    m_list->Insert(index, std::move(record));
    m_boundCount = m_list->Count();
    ClipView();
    UpdateScrollRange();
    Relayout();
    UpdateEditControls(m_focused);
}

// ---------------------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------------------

void TTabela::PaintRows()
{
    update(QRect(0, m_layout.rowsTop, width(), m_ileZeile * m_layout.rowHeight));
}

void TTabela::RefreshCurrentRow()
{
    update(QRect(0, m_layout.rowsTop + (m_aktZeile - 1) * m_layout.rowHeight, width(), m_layout.rowHeight)
               .adjusted(0, -1, 0, 1));
}

void TTabela::DrawCell(int row, int column)
{
    update(CellRect(row, column).adjusted(-1, -1, 1, 1));
}

QColor TTabela::Background(const TabelaColor& colour, bool parentColour) const
{
    if (parentColour) {
        const QWidget* owner = parentWidget();
        return (owner != nullptr ? owner->palette() : palette()).color(QPalette::Window);
    }
    return colour.Resolve(palette());
}

void TTabela::PaintCellText(
    QPainter& painter, const QRect& rect, const QString& text, const QColor& colour, const Layout& layout)
{
    if (text.isEmpty())
        return;
    painter.setPen(colour);
    painter.drawText(rect.adjusted(layout.textLeft, 0, -2, 0),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TTabela::OwnerDrawCell(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setClipRect(rect);
    RysCanvas = &painter;
    RysRect = rect;
    OnRysZelle(*this);
    RysCanvas = nullptr;
    painter.restore();
}

QStringList TTabela::HeadingLines(int column) const
{
    // Captions start at column 0, or at column 1 when column 0 is not shown.
    const int captionIndex = szerSpalte(0) > 0 ? column : column - 1;
    if (captionIndex < 0 || captionIndex >= m_opisKolumn.size())
        return { TranslateText(QStringLiteral("Sp. ")) + QString::number(column) };
    return m_opisKolumn[captionIndex].split(QLatin1Char('\\'));
}

QString TTabela::RowCaption(int absoluteRow) const
{
    if (m_opisZeileAuto)
        return QString::number(absoluteRow);
    if (absoluteRow >= 1 && absoluteRow <= m_opisZeilen.size())
        return m_opisZeilen[absoluteRow - 1];
    return TranslateText(QStringLiteral("Line ")) + QString::number(absoluteRow);
}

void TTabela::PaintHeading(QPainter& painter, const Layout& layout)
{
    if (layout.headingHeight <= 0)
        return;
    const QColor back = Background(ColorNaglowekTlo, ParentKolorTabelaTlo);
    const QColor text = ColorNaglowekText.Resolve(palette());
    const QColor line = palette().color(QPalette::Dark);
    painter.setFont(m_fontTitel);
    // Captions start at column 0, or at column 1 when column 0 is not shown.
    const int first = szerSpalte(0) > 0 ? 0 : 1;
    for (int c = first; c <= m_ileSpalten; ++c) {
        const QRect rect = CellRect(0, c);
        if (rect.width() <= 0)
            continue;
        painter.fillRect(rect, back);
        painter.setPen(line);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        const QStringList lines = HeadingLines(c);
        const int n = int(lines.size());
        painter.setPen(text);
        for (int i = 0; i < n; ++i) {
            const int top = rect.top() + i * rect.height() / n;
            const int bottom = rect.top() + (i + 1) * rect.height() / n;
            painter.drawText(QRect(rect.left() + 1, top, rect.width() - 2, bottom - top),
                Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
        }
    }
}

void TTabela::PaintRow(QPainter& painter, const Layout& layout, int row)
{
    const QPalette& pal = palette();
    const int absolute = m_zeileOffset + row;
    const bool data = row <= VisibleRows();
    const bool marked = data && row == m_aktZeile && RowMarked();
    const QColor rowBack = Background(ColorZeileTlo, ParentKolorTabelaTlo);
    const QColor markedBack = Background(ColorZeileMarkiertTlo, ParentKolorZeileMarkiertTlo);
    const QColor editBack = Background(ColorEditTlo, ParentKolorEditTlo);
    const QColor line = pal.color(QPalette::Dark);
    QFont cellFont = m_fontEdit;
    cellFont.setBold(marked && m_boldFont);
    painter.setFont(cellFont);

    // Column 0: the row caption.
    const QRect captionRect = CellRect(row, 0);
    if (captionRect.width() > 0) {
        painter.fillRect(captionRect, marked ? markedBack : rowBack);
        painter.setPen(line);
        painter.drawLine(captionRect.topRight(), captionRect.bottomRight());
        painter.drawLine(captionRect.bottomLeft(), captionRect.bottomRight());
        if (data) {
            PaintCellText(painter, captionRect, RowCaption(absolute), ColorZeileText.Resolve(pal), layout);
        }
    }

    TLS_Typ* record = data ? RecordOfRow(absolute) : nullptr;
    for (int c = 1; c <= m_ileSpalten; ++c) {
        const QRect rect = CellRect(row, c);
        if (rect.width() <= 0)
            continue;
        if (record == nullptr) {
            painter.fillRect(rect, rowBack);
        } else {
            const CellInfo info = AskCell(absolute, c, record);
            QColor back, text;
            if (info.readOnly) {
                back = marked ? markedBack : rowBack;
                text = (marked ? ColorZeileMarkiertROText : ColorEditROText).Resolve(pal);
            } else {
                back = marked ? editBack : rowBack;
                text = (marked ? ColorZeileMarkiertText : ColorZeileText).Resolve(pal);
            }
            painter.fillRect(rect, back);
            if (!info.cell.IsSet() && OnRysZelle)
                OwnerDrawCell(painter, rect);
            else
                PaintCellText(painter, rect, CellText(info), text, layout);
        }
        painter.setPen(line);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    if (marked) {
        const QRect frame(0, layout.rowsTop + (row - 1) * layout.rowHeight,
            layout.columnLeft[size_t(m_ileSpalten + 1)] - 1, layout.rowHeight - 1);
        painter.setPen(pal.color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }
}

void TTabela::PaintCopyRow(QPainter& painter, const Layout& layout)
{
    if (layout.copyHeight <= 0)
        return;
    const QPalette& pal = palette();
    const QColor back = Background(ColorZeilekopiertTlo, ParentKolorZeileKopiertTlo);
    const QColor text = ColorZeileKopiertText.Resolve(pal);
    const QColor line = pal.color(QPalette::Dark);
    // Font height: the row height less 8 % of it above and below. The height is the font's whole line
    // (ascent + descent), so the em size is scaled down by the font's own line-to-em ratio.
    const int h = layout.copyHeight;
    const int lineHeight = std::max(1, h - 2 * int(std::lround(0.08 * h)));
    QFont copyFont = m_fontEdit;
    copyFont.setPixelSize(lineHeight);
    const int measured = QFontMetrics(copyFont).height();
    if (measured > lineHeight)
        copyFont.setPixelSize(std::max(1, int(std::lround(double(lineHeight) * lineHeight / measured))));
    painter.setFont(copyFont);

    TLS_Typ* copy = AskCopyRecord();
    for (int c = 0; c <= m_ileSpalten; ++c) {
        const QRect rect = CellRect(-1, c);
        if (rect.width() <= 0)
            continue;
        painter.fillRect(rect, back);
        if (c == 0) {
            PaintCellText(painter, rect, QLatin1Char(' ') + m_opisKopierZeile, text, layout);
        } else if (copy != nullptr) {
            const CellInfo info = AskCell(-1, c, copy);
            if (!info.cell.IsSet() && OnRysZelle)
                OwnerDrawCell(painter, rect);
            else
                PaintCellText(painter, rect, CellText(info), text, layout);
        }
        painter.setPen(line);
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    painter.setFont(m_fontEdit);
}

void TTabela::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_layout = ComputeLayout();
    const Layout& l = m_layout;
    const QPalette& pal = palette();
    QPainter painter(this);
    painter.fillRect(rect(), Background(ColorCaloscTlo, ParentKolorTabelaTlo));
    const int tableRight
        = l.columnLeft[size_t(m_ileSpalten + 1)] + (l.scrollBar.isNull() ? 0 : l.scrollBar.width());

    // Label band: the caption in a groove line at half its height.
    if (l.labelHeight > 0) {
        painter.fillRect(
            QRect(0, 0, tableRight, l.labelHeight), Background(ColorLabelTlo, ParentKolorTabelaTlo));
        const int y = l.labelHeight / 2;
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(0, y, tableRight - 1, y);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(0, y + 1, tableRight - 1, y + 1);
        if (!m_labelText.isEmpty()) {
            painter.setFont(m_fontLabel);
            const QFontMetrics metrics(m_fontLabel);
            const QRect textRect(Scaled(8), y - metrics.height() / 2,
                metrics.horizontalAdvance(m_labelText) + 2 * l.textLeft, metrics.height());
            painter.fillRect(textRect, Background(ColorLabelTlo, ParentKolorTabelaTlo));
            painter.setPen(ColorLabelText.Resolve(pal));
            painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, m_labelText);
        }
    }

    painter.fillRect(QRect(0, l.headingTop, tableRight, l.bottom - l.headingTop),
        Background(ColorGitterTlo, ParentKolorTabelaTlo));
    PaintHeading(painter, l);
    for (int row = 1; row <= m_ileZeile; ++row)
        if (row != m_aktZeile)
            PaintRow(painter, l, row);
    // The current row last, so its frame lies above its neighbours' lines.
    PaintRow(painter, l, m_aktZeile);
    if (m_kopierZeile)
        PaintCopyRow(painter, l);

    if (m_ctl3D) {
        // Sunken frames: shadow above and left, highlight below and right.
        auto sunken = [&](const QRect& r) {
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        };
        sunken(QRect(0, l.headingTop, tableRight, l.copyTop - l.headingTop));
        if (l.copyHeight > 0)
            sunken(QRect(0, l.copyTop, tableRight, l.copyHeight));
    }

    if (OnPaint) {
        RysCanvas = &painter;
        RysRect = rect();
        OnPaint(*this);
        RysCanvas = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Mouse and focus
// ---------------------------------------------------------------------------------------------------------

int TTabela::RowAt(int y) const
{
    const int offset = y - m_layout.rowsTop;
    return offset < 0 ? 0 : offset / m_layout.rowHeight + 1;
}

int TTabela::ColumnAt(int x) const
{
    for (int c = 0; c <= m_ileSpalten; ++c)
        if (x >= m_layout.columnLeft[size_t(c)] && x < m_layout.columnLeft[size_t(c + 1)])
            return c;
    return -1;
}

void TTabela::PointerSelect(const QPoint& position)
{
    const int row = RowAt(position.y());
    int column = ColumnAt(position.x());
    if (column == 0)
        column = m_aktSpalte;
    if (row < 1 || row > VisibleRows() || column < 1)
        return;
    // Another row always; in the same row only an editable cell.
    if (row != m_aktZeile || !AskReadOnly(m_zeileOffset + row, column))
        SelectCell(row, column, sdClick);
}

void TTabela::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_mouseDown = true;
    m_lastPointer = event->position().toPoint();
    if (!HasTableFocus()) {
        m_placing = true;
        setFocus(Qt::MouseFocusReason);
        m_placing = false;
        m_focused = HasTableFocus() || m_focused;
    }
    PointerSelect(m_lastPointer);
    UpdateEditControls(true);
    PaintRows();
}

void TTabela::mouseMoveEvent(QMouseEvent* event)
{
    m_lastPointer = event->position().toPoint();
    if (m_mouseDown && event->buttons().testFlag(Qt::LeftButton)) {
        const int row = RowAt(m_lastPointer.y());
        if (row >= 1 && row <= m_ileZeile) {
            m_autoScroll.stop();
            PointerSelect(m_lastPointer);
        } else if (!m_autoScroll.isActive()) {
            m_autoScroll.start();
        }
        return;
    }
    UpdateCursor(m_lastPointer);
}

void TTabela::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_mouseDown = false;
        m_autoScroll.stop();
    }
    QWidget::mouseReleaseEvent(event);
}

void TTabela::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: selects as a press does.
    mousePressEvent(event);
    const QPoint position = event->position().toPoint();
    const int row = RowAt(position.y());
    const int column = ColumnAt(position.x());
    if (event->button() == Qt::LeftButton && row >= 1 && row <= VisibleRows() && column >= 0) {
        pEl = CurrentRecord();
        Zeile = m_zeileOffset + m_aktZeile;
        Spalte = m_aktSpalte;
        if (OnZeileDblClick)
            OnZeileDblClick(*this);
    }
}

void TTabela::AutoScrollTick()
{
    if (!m_mouseDown) {
        m_autoScroll.stop();
        return;
    }
    if (m_lastPointer.y() < m_layout.rowsTop) {
        if (m_aktZeile == 1 && m_zeileOffset > 0)
            ScrollBy(-1);
    } else if (m_aktZeile == VisibleRows() && m_zeileOffset + m_ileZeile < RowCount()) {
        ScrollBy(1);
    }
}

void TTabela::UpdateCursor(const QPoint& position)
{
    bool text = false;
    const int row = RowAt(position.y());
    const int column = ColumnAt(position.x());
    if ((m_focused || m_markierungImmer) && row == m_aktZeile && row <= VisibleRows() && column >= 1) {
        TLS_Typ* record = CurrentRecord();
        if (record != nullptr) {
            const CellInfo info = AskCell(m_zeileOffset + row, column, record);
            text = !info.readOnly && info.kind == 0;
        }
    }
    setCursor(text ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void TTabela::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_placing)
        return;
    if (!m_focused && event->reason() == Qt::MouseFocusReason) {
        m_focusedByPress = true;
        QTimer::singleShot(0, this, [this] { m_focusedByPress = false; });
    }
    m_focused = true;
    UpdateEditControls(true);
    PaintRows();
}

void TTabela::OnFocusChanged(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    const bool inside = now != nullptr && (now == this || isAncestorOf(now));
    // The date field's own message about a refused date, and the message about a refused key of the cell
    // editor: the focus comes back to the field, whose text the user mends. Put away now, the date field
    // would refuse the text once more in a second box.
    if (inside == m_focused || m_placing || m_dateEdit->Telling() || m_kalendar->Telling()
        || CellEditing::Telling())
        return;
    m_focused = inside;
    if (!inside) {
        // Leaving: the in-place controls are parked and disabled; the row stays marked only with
        // MarkierungImmer.
        ParkEditControls();
        EditFeld->setEnabled(false);
        m_listBox->setEnabled(false);
        m_kalendar->setEnabled(false);
        m_dateEdit->setEnabled(false);
    }
    PaintRows();
}

void TTabela::keyPressEvent(QKeyEvent* event)
{
    // The table holds the focus without an in-place control after Enter closed the date field: the arrows
    // move on, Enter or F2 opens the cell again, and typing opens it with the typed text. Keys that the
    // in-place controls pass on are theirs (the edit forwards its own).
    if (QApplication::focusWidget() != this) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        NavigationKey(event->key());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        UpdateEditControls(true);
        return;
    default:
        break;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && m_shownKind < 0) {
        UpdateEditControls(true);
        if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus != this) {
            if (auto* line = qobject_cast<QLineEdit*>(focus))
                line->clear();
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(focus, &copy);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool TTabela::eventFilter(QObject* watched, QEvent* event)
{
    if (InPlaceControlEvent(watched, event))
        return true;
    // A press on a button of an unfocused table acts at once. The press itself has just handed the
    // focus to the table (the buttons take none), so a focus that came with this press counts as none.
    if (event->type() == QEvent::MouseButtonPress && (!m_focused || m_focusedByPress)) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button != nullptr && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && std::find(m_buttons.begin(), m_buttons.end(), button) != m_buttons.end()) {
            m_focusedByPress = false;
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
