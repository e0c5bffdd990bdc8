// SPDX-License-Identifier: MIT
// The recent-files list: the last opened files kept as a ring of user settings values and shown as a
// "Reopen" submenu, most recent first.
#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <functional>
#include <memory>

class QMenu;

// Settings paths of the two programs' lists and their default slot count.
inline const QString VelmReOpenKey = QStringLiteral("Software/QOR-Software/VELM5/ReOpen");
inline const QString PlintorReOpenKey = QStringLiteral("Software/QOR-Software/Plintor/ReOpen");
inline constexpr int ReOpenDefaultMaxCount = 10;

// The list over a settings group ("MaxCount", "Latest", "Entry" + n). Failures of the settings store are
// not reported: missing values count as empty. The menu (not owned; may be null) is rebuilt after every
// change; each entry keeps its file name as action data and shows it with "&" doubled, so a name holding
// "&" opens as named.
class TReOpenList : public QObject {
    Q_OBJECT

public:
    // `settings` is taken over; null: the user-scope settings of the organisation "QOR-Software".
    TReOpenList(const QString& key, int defaultMaxCount, QMenu* menu,
        std::unique_ptr<QSettings> settings = nullptr, QObject* parent = nullptr);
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

    std::function<void()> OnClick;

private:
    int NextSlot(int slot, bool existing) const;
    bool HasEntry(int slot) const;
    void SetEntry(int slot, const QString& fileName);

    std::unique_ptr<QSettings> m_settings;
    QString m_key;
    QMenu* m_menu; // not owned
    int m_maxCount = ReOpenDefaultMaxCount;
    int m_latest = -1;
    QString m_selected;
};
