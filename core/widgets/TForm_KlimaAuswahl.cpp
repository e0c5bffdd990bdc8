// SPDX-License-Identifier: MIT
// The climate page host.
#include "TForm_KlimaAuswahl.h"

#include "ApplicationShell.h"
#include "TextTranslation.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The node of the project tree that holds the record, searched from the top level down; null when none.
TreeNodeHandle FindRecordNode(const ApplicationShell& shell, TreeNodeHandle parent, const TLS_Typ* record)
{
    for (TreeNodeHandle node : shell.Children(parent)) {
        if (shell.NodeRecord(node) == record)
            return node;
        if (TreeNodeHandle found = FindRecordNode(shell, node, record))
            return found;
    }
    return {};
}

} // namespace

TForm_KlimaAuswahl::TForm_KlimaAuswahl(QWidget* parent)
    : QWidget(parent)
    , m_pageControl(new QTabWidget(this))
{
    setObjectName(QStringLiteral("Form_KlimaAuswahl"));
    setWindowTitle(QStringLiteral("Climate"));
    resize(733, 612);

    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setDocumentMode(true); // flat tabs
    auto* outdoor = new QWidget(m_pageControl);
    outdoor->setObjectName(QStringLiteral("TabSheet1"));
    auto* indoor = new QWidget(m_pageControl);
    indoor->setObjectName(QStringLiteral("TabSheet2"));
    m_pageControl->addTab(outdoor, QStringLiteral("Outdoor Climate (Left Side)"));
    m_pageControl->addTab(indoor, QStringLiteral("Indoor Climate (Right Side)"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageControl);

    TranslateForm(this);
    // The tab texts are the tab bar's, not the sheets': translate them as well.
    for (int i = 0; i < m_pageControl->count(); ++i)
        m_pageControl->setTabText(i, TranslateText(m_pageControl->tabText(i)));

    connect(m_pageControl, &QTabWidget::currentChanged, this, &TForm_KlimaAuswahl::PageControl1Change);
}

void TForm_KlimaAuswahl::Bind(TLS_Typ* record)
{
    m_record = record;
}

int TForm_KlimaAuswahl::ActivePageIndex() const
{
    return m_pageControl->currentIndex();
}

void TForm_KlimaAuswahl::SetActivePageIndex(int index)
{
    if (index >= 0 && index < m_pageControl->count())
        m_pageControl->setCurrentIndex(index);
}

QObject* TForm_KlimaAuswahl::PageParent(int index)
{
    return index >= 0 && index < m_pageControl->count() ? m_pageControl->widget(index) : nullptr;
}

void TForm_KlimaAuswahl::PageControl1Change(int index)
{
    if (m_record) {
        ApplicationShell& shell = Shell();
        if (TreeNodeHandle node = FindRecordNode(shell, {}, m_record)) {
            const std::vector<TreeNodeHandle> children = shell.Children(node);
            if (index >= 0 && size_t(index) < children.size())
                shell.SelectNode(children[size_t(index)]);
        }
    }
    m_helpContext = BaseHelpContext + index;
}
