// SPDX-License-Identifier: MIT
// The climate page host: one tab sheet per side of a case's climate record, into which the climate dialog
// module embeds its form.
#pragma once

#include "InputPage.h"

#include <QWidget>

class QTabWidget;

// The input page of a climate record ("Climate", help context 400). The shell owns it; the record it
// shows is not owned. A change of the active tab selects the climate node's child of that index, which
// shows that side.
class TForm_KlimaAuswahl final : public QWidget, public InputPage {
    Q_OBJECT
public:
    static constexpr int BaseHelpContext = 400;

    explicit TForm_KlimaAuswahl(QWidget* parent = nullptr); // owned by the parent when one is given

    InputPageKind Kind() const override { return InputPageKind::ClimateHost; }
    // SetRecord: the record whose sides the pages show (null unbinds).
    void Bind(TLS_Typ* record) override;
    TLS_Typ* BoundRecord() const override { return m_record; }
    void SetRecord(TLS_Typ* record) { Bind(record); }
    TLS_Typ* Record() const { return m_record; }
    bool IsVisible() const override { return isVisible(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    int ActivePageIndex() const override;
    void SetActivePageIndex(int index) override;
    // The tab sheet of a side (0 exterior, 1 interior); null for other indexes.
    QObject* PageParent(int index) override;

    QTabWidget* PageControl() const { return m_pageControl; }
    int HelpContext() const { return m_helpContext; }

    // With a bound record: selects the child of the record's tree node with the page's index. The help
    // context becomes 400 + index.
    void PageControl1Change(int index);

private:
    QTabWidget* m_pageControl; // "PageControl1", a child
    TLS_Typ* m_record = nullptr; // not owned
    int m_helpContext = BaseHelpContext;
};
