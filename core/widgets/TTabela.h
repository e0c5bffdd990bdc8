// SPDX-License-Identifier: MIT
// Table control: the records of a list (or the fields of one record) as rows, edited one cell at a time.
#pragma once

#include "BoundEdits.h"
#include "ClickTypedTimeEdit.h"
#include "PendingEdit.h"
#include "TypedDateEdit.h"
#include "ValidatingEdits.h"

#include <QColor>
#include <QDateTimeEdit>
#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

class QPainter;
class TTabela;

// Where a cell's value lives: a record and the index of one of its fields (a text, a signed 16-bit item
// index or a date-time). Never the address of the value, which a copy into the record would leave
// dangling. The record is not owned.
struct TabelaCell {
    TLS_Typ* record = nullptr;
    int index = -1;
    bool IsSet() const { return record != nullptr; }
};

// A colour property: a fixed colour, or a role of the control's palette (the system's button face or
// window colour), read again whenever the palette changes.
class TabelaColor {
public:
    TabelaColor(const QColor& colour)
        : m_colour(colour)
    {
    }
    static TabelaColor Role(QPalette::ColorRole role)
    {
        TabelaColor c { QColor() };
        c.m_role = role;
        c.m_byRole = true;
        return c;
    }
    QColor Resolve(const QPalette& palette) const { return m_byRole ? palette.color(m_role) : m_colour; }

private:
    QColor m_colour;
    QPalette::ColorRole m_role = QPalette::Button;
    bool m_byRole = false;
};

// The in-place number/text edit of the table: a frameless bound edit that hands navigation keys and
// double clicks to its table, and takes clicks and keys as every cell editor does (CellEditing). Owned by the
// table.
class TEditTab_typ : public tedit_typ {
    Q_OBJECT

public:
    explicit TEditTab_typ(TTabela& table);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TTabela& m_table;
};

// A table editor that holds no data: for every cell it asks its owner, through the handlers below and
// the public protocol fields, where the value lives (a record and field index), whether it is read-only
// and which in-place control edits it, and writes edits straight into that field. It never owns the list
// or the records: new records come from OnCreate_pEL and go into the bound list, which frees them; the
// buttons, scroll bar and in-place controls are its children.
class TTabela : public QWidget, public PendingEntry {
    Q_OBJECT

public:
    using Handler = std::function<void(TTabela&)>;
    // Returns the new record, or none to cancel.
    using CreateHandler = std::function<std::unique_ptr<TLS_Typ>(TTabela&)>;

    enum ButtonKind : int {
        bkNew = 1,
        bkDelete = 2,
        bkCopy = 3,
        bkInsert = 4,
    };
    // Directions of the search for an editable column.
    enum SearchDirection : int {
        sdClick = 0, // a click or a vertical move: left first, then right
        sdLeft = 1,
        sdRight = 2,
    };
    static constexpr int MaxRows = 29;
    static constexpr int MaxColumns = 30;

    explicit TTabela(QWidget* parent = nullptr); // owned by the parent
    ~TTabela() override;

    // ---- Binding -----------------------------------------------------------------------------------
    // List mode (none: no rows). A new list or a changed count puts the view at the top and the current
    // cell at (1, 1); the same list with the same count keeps the view.
    void SetDataList(TLista_Typ* list); // not owned
    // Record mode: MaxCount rows, the fields of one record.
    void SetDataRecord(TLS_Typ* record); // not owned
    // Makes the row (0-based) visible and current: the last visible row when beyond the first page.
    void ScrollToRow(int index);

    // ---- Redrawing and placing ---------------------------------------------------------------------
    void PaintRows();
    void RefreshCurrentRow();
    void DrawCell(int row, int column); // visible row 1..ileZeile, column 0..ileSpalten
    // Places the in-place control over the current cell (focused with the flag), or parks them all.
    void UpdateEditControls(bool focus);
    // Places the in-place control over the current cell with the keyboard focus in it (the table takes the
    // focus where the cell has none): after a row command, whichever control had the focus before. A current
    // column that takes no input in the current row gives way to the nearest one that does. A table that is
    // not shown only places it.
    void FocusCellEditor();
    // Makes a visible cell current; a read-only one is replaced by an editable column found in the
    // direction.
    void SelectCell(int row, int column, SearchDirection direction);
    // The editable column nearest the asked one in the direction, or the asked one when none is.
    int FindEditableColumn(int row, int column, SearchDirection direction);
    // Inserts a record before the current row; without a list or at MaxCount it beeps and disposes it.
    void InsertRecord(std::unique_ptr<TLS_Typ> record);

    // ---- State -------------------------------------------------------------------------------------
    bool Edit_List() const { return m_editList; }
    TLista_Typ* DatenListe() const { return m_list; }
    TLS_Typ* DatenRecord() const { return m_record; }
    int aktZeile() const { return m_aktZeile; } // visible row 1..ileZeile (1 when there are none)
    int aktSpalte() const { return m_aktSpalte; }
    int ZeileOffset() const { return m_zeileOffset; } // rows scrolled out above the first visible row
    int RowCount() const; // list count, or MaxCount in record mode
    int VisibleRows() const; // data rows shown now
    TLS_Typ* CurrentRecord() const;

    QPushButton* Button(int kind) const; // nullptr outside 1..4
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    TComboBox_Auswahl_Edit* ListBox() const { return m_listBox; }
    // The time-of-day field of `Alternativ` date cells, the programs' one time field: a time typed into it is
    // taken whole wherever the editing started, and Escape gives the cell back the time it had when the field
    // was placed or took its last Enter.
    ClickTypedTimeEdit* Kalendar() const { return m_kalendar; }
    // The date field of date cells: a typed date is taken with Enter (which closes the field and leaves the
    // focus on the table) or by leaving the cell; an impossible one is refused with a message and the cell
    // keeps its date.
    TypedDateEdit* DateEditor() const { return m_dateEdit; }
    // Takes the date or number typed into the open date field or edit before a command reads the table; a
    // refusal is told, and the cell keeps its date or value.
    bool TakePendingEntry() override;
    bool RowMarked() const;
    // The heading's lines of a column (its caption split at a backslash; "Sp. " and the number without one)
    // and the caption of an absolute row (its number, its OpisZeilen entry, or "Line " and the number).
    QStringList HeadingLines(int column) const;
    QString RowCaption(int absoluteRow) const;
    // Cell rectangles of the last layout (row 0: heading; -1: copy row).
    QRect CellRect(int row, int column) const;

    // ---- Published properties ----------------------------------------------------------------------
    QString LabelText() const { return m_labelText; }
    void SetLabelText(const QString& text) { Change(m_labelText, text); }
    QStringList OpisKolumn() const { return m_opisKolumn; }
    void SetOpisKolumn(const QStringList& captions) { Change(m_opisKolumn, captions); }
    QStringList OpisZeilen() const { return m_opisZeilen; }
    void SetOpisZeilen(const QStringList& captions) { Change(m_opisZeilen, captions); }
    bool OpisZeileAuto() const { return m_opisZeileAuto; }
    void SetOpisZeileAuto(bool on) { Change(m_opisZeileAuto, on); }
    int ileZeile() const { return m_ileZeile; }
    void SetileZeile(int rows); // 1..29
    int ileSpalten() const { return m_ileSpalten; }
    void SetileSpalten(int columns); // 1..30
    bool KopierZeile() const { return m_kopierZeile; }
    void SetKopierZeile(bool on) { Change(m_kopierZeile, on); }
    bool ButtonShown(int kind) const;
    void SetButtonShown(int kind, bool on); // Button_Neu, Button_Loschen, Button_Kopieren, Button_Einfugen
    bool MarkierungImmer() const { return m_markierungImmer; }
    void SetMarkierungImmer(bool on) { Change(m_markierungImmer, on); }
    bool ZeileMarkieren() const { return m_zeileMarkieren; }
    void SetZeileMarkieren(bool on) { Change(m_zeileMarkieren, on); }
    bool BoldFont() const { return m_boldFont; }
    void SetBoldFont(bool on);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool on) { Change(m_ctl3D, on); }
    QFont FontTitel() const { return m_fontTitel; }
    void SetFontTitel(const QFont& font) { Change(m_fontTitel, font); }
    QFont FontLabel() const { return m_fontLabel; }
    void SetFontLabel(const QFont& font) { Change(m_fontLabel, font); }
    QFont FontEdit() const { return m_fontEdit; }
    void SetFontEdit(const QFont& font);
    QFont FontButtons() const { return m_fontButtons; }
    void SetFontButtons(const QFont& font);
    int WysLabel() const { return m_wysLabel; }
    void SetWysLabel(int height) { Change(m_wysLabel, std::max(0, height)); }
    int wysTitelZeile() const { return m_wysTitelZeile; }
    void SetwysTitelZeile(int height) { Change(m_wysTitelZeile, std::max(0, height)); }
    int WysZeilen() const { return m_wysZeilen; }
    void SetWysZeilen(int height) { Change(m_wysZeilen, std::max(1, height)); }
    int szerSpalte(int column) const; // 0..30; columns 14 to 30 are 64 wide
    void SetszerSpalte(int column, int width); // 0..13 (szerSpalte0 … szerSpalte13)
    int odstButtons() const { return m_odstButtons; }
    void SetodstButtons(int distance) { Change(m_odstButtons, std::max(0, distance)); }
    int odstButtonsGora() const { return m_odstButtonsGora; }
    void SetodstButtonsGora(int distance) { Change(m_odstButtonsGora, std::max(0, distance)); }
    QString OpisKopierZeile() const { return m_opisKopierZeile; }
    void SetOpisKopierZeile(const QString& text) { Change(m_opisKopierZeile, text); }
    int MaxCount() const { return m_maxCount; }
    void SetMaxCount(int count);
    int MinCount() const { return m_minCount; }
    void SetMinCount(int count);
    int Width_1024() const { return m_width1024; } // 0: follows the width (scale 1)
    void SetWidth_1024(int width) { Change(m_width1024, std::max(0, width)); }

    // Colours, read at every paint (call update() after changing one). With a ParentKolor… switch the
    // owner's window colour stands for the table's five backgrounds, the marked row, the edit or the
    // copy row.
    bool ParentKolorTabelaTlo = true;
    bool ParentKolorZeileMarkiertTlo = true;
    bool ParentKolorEditTlo = false;
    bool ParentKolorZeileKopiertTlo = true;
    TabelaColor ColorCaloscTlo = TabelaColor::Role(QPalette::Button);
    TabelaColor ColorGitterTlo = TabelaColor::Role(QPalette::Button);
    TabelaColor ColorLabelTlo = TabelaColor::Role(QPalette::Button);
    TabelaColor ColorNaglowekTlo = TabelaColor::Role(QPalette::Button);
    TabelaColor ColorZeileTlo = TabelaColor::Role(QPalette::Button);
    TabelaColor ColorZeileMarkiertTlo = TabelaColor::Role(QPalette::Button);
    TabelaColor ColorZeilekopiertTlo = TabelaColor::Role(QPalette::Button);
    TabelaColor ColorLabelText = QColor(Qt::black);
    TabelaColor ColorNaglowekText = QColor(Qt::black);
    TabelaColor ColorZeileText = QColor(Qt::black);
    TabelaColor ColorZeileMarkiertText = QColor(Qt::black);
    TabelaColor ColorEditText = QColor(Qt::black);
    TabelaColor ColorZeileMarkiertROText = QColor(0, 0, 0x80); // navy
    TabelaColor ColorEditROText = QColor(0, 0, 0x80);
    TabelaColor ColorZeileKopiertText = QColor(0, 0, 0x80);
    TabelaColor ColorEditTlo = TabelaColor::Role(QPalette::Base);
    TabelaColor ColorEditROTlo = TabelaColor::Role(QPalette::Button);

    // ---- Cell protocol: the owner reads and writes these inside its handlers ------------------------
    int Zeile = 0; // absolute row, 1-based; -1 while the copy row is drawn
    int Spalte = 0; // column, 1-based
    TLS_Typ* pEl = nullptr; // the row's record (list mode) or the bound record; not owned
    TabelaCell pC; // set in OnGetAdres_pC; unset: the cell has no value
    bool koReadOnly = false;
    int nrTypeControl = 0; // 0 number/text edit, 1 list, 2 date/time picker
    bool Alternativ = false; // list: free text in a text field; picker: time of day
    // Date picker: a time of a run, whose calendar has no 29 February (TypedDateEdit::SetRunCalendar).
    bool RunCalendar = false;
    QStringList Lista; // items of a list cell
    TLS_Typ* pElkopiert = nullptr; // the owner's copy record; not owned
    bool EntfernenOK = true;
    TEditTab_typ* EditFeld; // the in-place edit (child), for OnUstawPar_ED
    QPainter* RysCanvas = nullptr; // while OnRysZelle and OnPaint run
    QRect RysRect;

    // ---- Handlers ----------------------------------------------------------------------------------
    Handler OnGetAdres_pC;
    Handler OnGet_koReadOnly;
    Handler OnGet_nrTypeControl;
    CreateHandler OnCreate_pEL;
    // The record in pEl is about to be destroyed (by Delete or a refused insert).
    Handler OnDispose_pEl;
    Handler OnGet_pElkopiert;
    Handler OnCopy_pElpElkopiert;
    Handler OnCopy_pElkopiertpEl;
    Handler OnEntfernen;
    Handler OnUstawPar_ED;
    Handler OnZmianaZeile;
    Handler OnZmianaEdit;
    Handler OnRysZelle;
    Handler OnUstawButtons;
    Handler poNeu;
    Handler poEntfernen;
    Handler poEinfugen;
    Handler OnZeileDblClick;
    Handler OnPaint;

    QSize sizeHint() const override;

public slots:
    // New 1, Delete 2, Copy 3, Insert 4; owners may call it themselves.
    void ButtonAction(int kind);
    // A navigation key of the in-place edit: Left, Right, Up, Down (Page keys have no effect).
    void NavigationKey(int key);

signals:
    // A row was deleted.
    void RowDeleted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layout {
        double scale = 1.0;
        int labelHeight = 0, headingTop = 0, headingHeight = 0, rowsTop = 0, rowHeight = 1;
        int copyTop = 0, copyHeight = 0, bottom = 0;
        int buttonWidth = 0, buttonHeight = 0, textLeft = 0, textTop = 0;
        std::array<int, MaxColumns + 2> columnLeft {}; // column c spans columnLeft[c]..columnLeft[c + 1]
        QRect scrollBar;
        std::array<QRect, 4> buttons;
    };
    struct CellInfo {
        TabelaCell cell;
        bool readOnly = false;
        int kind = 0;
        bool alternativ = false;
        bool runCalendar = false;
        QStringList items;
    };

    template <class T> void Change(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        Relayout();
    }
    void Relayout();
    Layout ComputeLayout() const;
    int Scaled(double value) const;
    void PlaceSubControls();
    void UpdateButtons();
    void UpdateScrollRange();
    void ClipView();
    void ParkEditControls();
    QWidget* ShownPicker() const;
    // Takes the date typed into the shown date field; a refused one is told in a message.
    void TakeTypedDate();
    // Judges the number typed into the shown edit as its cell's value: an input only begun ("1e", "-") is
    // refused and told, and the cell gets back the value that stood before the entry. False when refused.
    bool TakeTypedNumber();
    void Bind(bool listMode, TLista_Typ* list, TLS_Typ* record, int count, bool startOver);
    void FireRowChange();
    void OnScrollPosition(int position);
    void ScrollBy(int rows);
    void SetCurrent(int row, int column);

    TLS_Typ* RecordOfRow(int absoluteRow) const;
    CellInfo AskCell(int absoluteRow, int column, TLS_Typ* record);
    bool AskReadOnly(int absoluteRow, int column);
    TLS_Typ* AskCopyRecord();
    QString CellText(const CellInfo& info);
    void WriteListIndex(int index);
    void WriteListText(const QString& text);
    void WriteDateTime(const QDateTime& value);
    void NotifyEdit();

    QColor Background(const TabelaColor& colour, bool parentColour) const;
    void PaintHeading(QPainter& painter, const Layout& layout);
    void PaintRow(QPainter& painter, const Layout& layout, int row);
    void PaintCopyRow(QPainter& painter, const Layout& layout);
    void PaintCellText(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour,
        const Layout& layout);
    void OwnerDrawCell(QPainter& painter, const QRect& rect);

    int RowAt(int y) const; // visible row under y (may lie outside 1..VisibleRows)
    int ColumnAt(int x) const; // column under x, or -1
    void PointerSelect(const QPoint& position);
    void UpdateCursor(const QPoint& position);
    void AutoScrollTick();
    void OnFocusChanged(QWidget* old, QWidget* now);
    bool HasTableFocus() const;
    // Keys that reach the shown time field; true when the event is used up here.
    bool InPlaceControlEvent(QObject* watched, QEvent* event);
    // Whether a click into the shown time field selects its hours: on while nothing was typed into it since
    // it was placed or took Enter.
    void SetSelectOnClick(bool on);

    // Binding and view.
    TLista_Typ* m_list = nullptr; // not owned
    TLS_Typ* m_record = nullptr; // not owned
    int m_boundCount = -1;
    bool m_editList = true;
    int m_aktZeile = 1;
    int m_aktSpalte = 1;
    int m_zeileOffset = 0;
    bool m_focused = false;
    bool m_focusedByPress = false; // the focus came with a mouse press still being delivered
    bool m_placing = false; // the in-place controls are being loaded: no writes
    int m_shownKind = -1; // kind of the shown in-place control, -1 none
    TabelaCell m_shownCell;
    bool m_shownAlternativ = false;
    bool m_selectOnClick = false; // see SetSelectOnClick
    QTime m_timeTaken; // the shown time field's time when placed or at its last Enter, for Escape
    bool m_mouseDown = false;
    QPoint m_lastPointer;
    Layout m_layout;

    // Sub-controls (children).
    std::array<QPushButton*, 4> m_buttons {};
    QScrollBar* m_scrollBar;
    TComboBox_Auswahl_Edit* m_listBox;
    ClickTypedTimeEdit* m_kalendar;
    TypedDateEdit* m_dateEdit;
    QTimer m_autoScroll;

    // Properties.
    QString m_labelText;
    QStringList m_opisKolumn;
    QStringList m_opisZeilen;
    bool m_opisZeileAuto = true;
    int m_ileZeile = 6;
    int m_ileSpalten = 1;
    bool m_kopierZeile = true;
    std::array<bool, 4> m_buttonShown { true, true, true, true };
    bool m_markierungImmer = false;
    bool m_zeileMarkieren = true;
    bool m_boldFont = false;
    bool m_ctl3D = true;
    QFont m_fontTitel, m_fontLabel, m_fontEdit, m_fontButtons;
    int m_wysLabel = 30;
    int m_wysTitelZeile = 33;
    int m_wysZeilen = 29;
    std::array<int, 14> m_szerSpalte { 40, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64 };
    int m_odstButtons = 0;
    int m_odstButtonsGora = 0;
    QString m_opisKopierZeile;
    int m_maxCount = 16380;
    int m_minCount = 0;
    int m_width1024 = 0;
};
