// SPDX-License-Identifier: MIT
// The recent-files list.
#include "TReOpenList.h"

#include "FileBounds.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMaxSlots = 200;

QString SlotName(int slot)
{
    return QStringLiteral("Entry") + QString::number(slot);
}

} // namespace

QString RecentFilesSettingsFile()
{
    return SettingsFileName(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QOR-Software"), {});
}

TReOpenList::TReOpenList(
    const QString& key, int defaultMaxCount, QMenu* menu, const QString& settingsFile, QObject* parent)
    : QObject(parent)
    , m_settings(settingsFile.isEmpty() ? RecentFilesSettingsFile() : settingsFile, kMaxSettingsFileBytes)
    , m_key(key)
    , m_menu(menu)
{
    const bool missing = !m_settings.contains(Key(QStringLiteral("MaxCount")))
        || !m_settings.contains(Key(QStringLiteral("Latest")));
    if (!m_settings.contains(Key(QStringLiteral("MaxCount"))))
        m_settings.setValue(Key(QStringLiteral("MaxCount")), defaultMaxCount);
    if (!m_settings.contains(Key(QStringLiteral("Latest"))))
        m_settings.setValue(Key(QStringLiteral("Latest")), -1);
    bool ok = false;
    const int stored = m_settings.value(Key(QStringLiteral("MaxCount"))).toInt(&ok);
    m_maxCount = std::clamp(ok ? stored : defaultMaxCount, 1, kMaxSlots);
    const int latest = m_settings.value(Key(QStringLiteral("Latest"))).toInt(&ok);
    m_latest = std::clamp(ok ? latest : -1, -1, m_maxCount - 1);
    // The defaults of a fresh group are stored at once, as they were when the list lived on QSettings.
    if (missing)
        Write();
    BuildMenu();
}

void TReOpenList::Write()
{
    QString problem;
    m_settings.Sync(&problem);
    m_notSaved = problem;
    if (problem.isEmpty() || m_writeTold)
        return;
    // Said once: the list goes on in memory, and the file stays as it is.
    m_writeTold = true;
    std::fprintf(stderr, "The recent-files list is not saved: %s\n", qPrintable(problem));
}

TReOpenList::~TReOpenList() = default;

QString TReOpenList::Entry(int slot) const
{
    return m_settings.value(Key(SlotName(slot))).toString();
}

bool TReOpenList::HasEntry(int slot) const
{
    return m_settings.contains(Key(SlotName(slot)));
}

void TReOpenList::SetEntry(int slot, const QString& fileName)
{
    m_settings.setValue(Key(SlotName(slot)), fileName);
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
        m_settings.setValue(Key(QStringLiteral("Latest")), m_latest);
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
    Write();
    BuildMenu();
}
