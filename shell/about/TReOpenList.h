// SPDX-License-Identifier: MIT
// The recent-files list: the last opened files kept as a ring of user settings values and shown as a
// "Reopen" submenu, most recent first.
#pragma once

#include "IniSettingsStore.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QMenu;

// Settings paths of the two programs' lists and their default slot count.
inline const QString VelmReOpenKey = QStringLiteral("Software/QOR-Software/VELM5/ReOpen");
inline const QString PlintorReOpenKey = QStringLiteral("Software/QOR-Software/Plintor/ReOpen");
inline constexpr int ReOpenDefaultMaxCount = 10;
// The ini file both programs keep their lists in: "QOR-Software.conf" where QSettings keeps the user-scope
// settings of the organisation "QOR-Software".
QString RecentFilesSettingsFile();

// The list over a settings group ("MaxCount", "Latest", "Entry" + n) of an ini file shared by the programs.
// The file is read through the door (a regular file of at most kMaxSettingsFileBytes); one that is refused
// (a pipe, a device, a file past the bound) leaves the list empty, is named with the reason in Refused() for
// the program to tell, and is never written. Every change replaces the file only where its name holds a
// regular file or nothing (IniSettingsStore.h); a write that cannot be made is said once on the error output
// and the list goes on in memory. The menu (not owned; may be null) is rebuilt after every change; each
// entry keeps its file name as action data and shows it with "&" doubled, so a name holding "&" opens as
// named.
class TReOpenList : public QObject {
    Q_OBJECT

public:
    // `settingsFile`: the ini file of the list; empty: the user-scope settings of the organisation
    // "QOR-Software" ("QOR-Software.conf" in the user's configuration folder, RecentFilesSettingsFile()).
    TReOpenList(const QString& key, int defaultMaxCount, QMenu* menu, const QString& settingsFile = QString(),
        QObject* parent = nullptr);
    ~TReOpenList() override;

    int MaxCount() const { return m_maxCount; } // 1..200
    int Latest() const { return m_latest; } // -1 for an empty list
    // Makes the file (as a full path) the most recent entry.
    void Add(const QString& fileName);
    // The files in menu order, most recent first.
    QStringList Files() const;
    // The stored file of slot n; empty when the slot has no value.
    QString Entry(int slot) const;
    QString GetSelectedFile() const { return m_selected; }
    void BuildMenu();
    // As a click on the menu entry of the file: selects it and calls OnClick.
    void Select(const QString& fileName);
    // Why the settings file was not read at the start ("<file>: not a regular file" and the like); empty
    // when it was read or is missing.
    QString Refused() const { return m_settings.Refused(); }
    QString SettingsFile() const { return m_settings.FileName(); }
    // Why the last change was not written to the file (naming it and what its name holds); empty when it was,
    // or when the file was refused at the start (Refused() says that).
    QString NotSaved() const { return m_notSaved; }

    std::function<void()> OnClick;

private:
    int NextSlot(int slot, bool existing) const;
    bool HasEntry(int slot) const;
    void SetEntry(int slot, const QString& fileName);
    QString Key(const QString& name) const { return m_key + u'/' + name; }
    void Write();

    IniSettingsStore m_settings;
    bool m_writeTold = false;
    QString m_notSaved;
    QString m_key;
    QMenu* m_menu; // not owned
    int m_maxCount = ReOpenDefaultMaxCount;
    int m_latest = -1;
    QString m_selected;
};
