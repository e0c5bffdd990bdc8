// SPDX-License-Identifier: MIT
// The input pages the data model binds and shows (case page, component editor, control page,
// characteristics page, climate host), seen through one interface.
#pragma once

#include <array>

class QObject;
class TLS_Typ;

// The pages the shell docks into its page panel, one process-wide instance of each.
enum class InputPageKind {
    Case, // the case page
    Component, // the component editor (pages: assembly, orientation, surface transfer, initial conditions)
    ControlParameters, // the control page (tabs "Calculation Period / Profiles" and "Numerics")
    Characteristics, // the project characteristics page
    ClimateHost, // the climate record's page with one tab sheet per side
};
inline constexpr int InputPageKindCount = 5;

// One input page as the records see it. The shell owns every page; callers keep only references.
class InputPage {
public:
    virtual ~InputPage() = default;
    virtual InputPageKind Kind() const = 0;
    // Binds the page to the record it edits (a case, a component, control parameters, the characteristics or
    // a climate record; not owned) and refreshes it; null unbinds.
    virtual void Bind(TLS_Typ* record) = 0;
    // The record the page is bound to (null: none).
    virtual TLS_Typ* BoundRecord() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The index of the active sub-page (tab) from 0; pages without sub-pages answer 0.
    virtual int ActivePageIndex() const = 0;
    virtual void SetActivePageIndex(int index) = 0;
    // The control that holds sub-page `index` (a tab sheet), into which a dialog module embeds its form;
    // null when there is no such sub-page. Not owned.
    virtual QObject* PageParent(int index) = 0;
};

// A page that shows nothing: never visible, active index 0, no sub-pages.
class NullInputPage final : public InputPage {
public:
    explicit NullInputPage(InputPageKind kind)
        : m_kind(kind)
    {
    }
    InputPageKind Kind() const override { return m_kind; }
    void Bind(TLS_Typ*) override { }
    TLS_Typ* BoundRecord() const override { return nullptr; }
    bool IsVisible() const override { return false; }
    void Show() override { }
    void Hide() override { }
    int ActivePageIndex() const override { return 0; }
    void SetActivePageIndex(int) override { }
    QObject* PageParent(int) override { return nullptr; }

private:
    InputPageKind m_kind;
};
