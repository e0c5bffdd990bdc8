// SPDX-License-Identifier: MIT
// An input page the shell builds the first time it is used: a run that shows no page (a batch run)
// builds none.
#pragma once

#include "InputPage.h"

#include <functional>

// Stands for one input page from the start, so that the records and the program context keep one address
// for it. Unbinding, hiding and asking whether it shows leave a page that is not built unbuilt; anything
// else builds it through `build` and hands on.
class LazyInputPage final : public InputPage {
public:
    LazyInputPage(InputPageKind kind, std::function<InputPage&()> build)
        : m_kind(kind)
        , m_build(std::move(build))
    {
    }

    // The page, built now when it was not.
    InputPage& Page()
    {
        if (!m_page)
            m_page = &m_build();
        return *m_page;
    }
    // The page when it is built, else null.
    InputPage* Built() const { return m_page; }

    InputPageKind Kind() const override { return m_kind; }
    void Bind(TLS_Typ* record) override
    {
        if (record || m_page)
            Page().Bind(record);
    }
    TLS_Typ* BoundRecord() const override { return m_page ? m_page->BoundRecord() : nullptr; }
    bool IsVisible() const override { return m_page && m_page->IsVisible(); }
    void Show() override { Page().Show(); }
    void Hide() override
    {
        if (m_page)
            m_page->Hide();
    }
    // A page not built yet stands on its first sub-page, as every page starts.
    int ActivePageIndex() const override { return m_page ? m_page->ActivePageIndex() : 0; }
    void SetActivePageIndex(int index) override { Page().SetActivePageIndex(index); }
    QObject* PageParent(int index) override { return Page().PageParent(index); }

private:
    InputPageKind m_kind;
    std::function<InputPage&()> m_build;
    InputPage* m_page = nullptr;
};
