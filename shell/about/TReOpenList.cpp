// SPDX-License-Identifier: MIT
// The recent-files list.
#include "TReOpenList.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <algorithm>

namespace {

constexpr int kMaxSlots = 200;

QString SlotName(int slot)
{
    return QStringLiteral("Entry") + QString::number(slot);
}

} // namespace

TReOpenList::TReOpenList(const QString& key, int defaultMaxCount, QMenu* menu,
    std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings ? std::move(settings)
                          : std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("QOR-Software")))
    , m_key(key)
    , m_menu(menu)
{
    m_settings->beginGroup(m_key);
    if (!m_settings->contains(QStringLiteral("MaxCount")))
        m_settings->setValue(QStringLiteral("MaxCount"), defaultMaxCount);
    if (!m_settings->contains(QStringLiteral("Latest")))
        m_settings->setValue(QStringLiteral("Latest"), -1);
    bool ok = false;
    const int stored = m_settings->value(QStringLiteral("MaxCount")).toInt(&ok);
    m_maxCount = std::clamp(ok ? stored : defaultMaxCount, 1, kMaxSlots);
    const int latest = m_settings->value(QStringLiteral("Latest")).toInt(&ok);
    m_latest = std::clamp(ok ? latest : -1, -1, m_maxCount - 1);
    BuildMenu();
}

TReOpenList::~TReOpenList() = default;

QString TReOpenList::Entry(int slot) const
{
    return m_settings->value(SlotName(slot)).toString();
}

bool TReOpenList::HasEntry(int slot) const
{
    return m_settings->contains(SlotName(slot));
}

void TReOpenList::SetEntry(int slot, const QString& fileName)
{
    m_settings->setValue(SlotName(slot), fileName);
}

int TReOpenList::NextSlot(int slot, bool existing) const
{
    const int next = slot + 1 >= m_maxCount ? 0 : slot + 1;
    return existing && !HasEntry(next) ? 0 : next;
}

QStringList TReOpenList::Files() const
{
    QStringList files;
    if (m_latest < 0)
        return files;
    // From the oldest slot (the one after Latest, slot 0 while the ring is not full) up to Latest; each
    // visited slot goes to the top, so the most recent file ends first.
    QSet<int> visited;
    int slot = NextSlot(m_latest, true);
    while (!visited.contains(slot) && HasEntry(slot)) {
        visited.insert(slot);
        files.prepend(Entry(slot));
        if (slot == m_latest)
            break;
        slot = NextSlot(slot, true);
    }
    return files;
}

void TReOpenList::BuildMenu()
{
    if (m_menu == nullptr)
        return;
    m_menu->clear();
    for (const QString& file : Files()) {
        QString caption = file;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = m_menu->addAction(caption);
        action->setData(file);
        connect(action, &QAction::triggered, this, [this, file] { Select(file); });
    }
}

void TReOpenList::Select(const QString& fileName)
{
    m_selected = fileName;
    if (OnClick)
        OnClick();
}

void TReOpenList::Add(const QString& fileName)
{
    const QString full = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    if (full.isEmpty())
        return;
    int found = -1;
    for (int slot = 0; slot < m_maxCount; ++slot)
        if (HasEntry(slot) && Entry(slot) == full)
            found = slot;
    // The most recent file again changes nothing, and the store is not written again.
    if (found >= 0 && found == m_latest)
        return;
    if (found < 0 || m_latest < 0) {
        m_latest = NextSlot(m_latest, false);
        SetEntry(m_latest, full);
        m_settings->setValue(QStringLiteral("Latest"), m_latest);
    } else {
        // Close the gap at the found slot: each slot up to Latest takes its successor's name; the bound
        // of MaxCount steps guards a ring whose slots lost their values.
        int slot = found;
        for (int step = 0; slot != m_latest && step < m_maxCount; ++step) {
            const int next = NextSlot(slot, true);
            SetEntry(slot, Entry(next));
            slot = next;
        }
        SetEntry(m_latest, full);
    }
    m_settings->sync();
    BuildMenu();
}
