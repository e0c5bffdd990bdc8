// SPDX-License-Identifier: MIT
// The item table the editors type into, on the display: keys typed on a read-only cell move nothing and
// change nothing, keys typed on an editable cell edit that cell, whatever the rows' texts begin with, and
// Enter never presses the dialog's button.
#include "TypedCellTable.h"

#include "ScreenGrab.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The text typed key by key where the keyboard's focus is, as a user types it.
void TypeAtFocus(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, ch.toLatin1());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(20);
}

class TypedCellTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A water-content column as the suction table shows it: the first row takes no input, and later
        // rows begin with the characters typed.
        const char* const water[] = { "0.049", "0.0710337", "0.12", "7.162986" };
        for (int r = 0; r < 4; ++r) {
            m_table->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(water[r])));
            m_table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("1e-9")));
        }
        QTableWidgetItem* fixed = m_table->item(0, 0);
        fixed->setFlags(fixed->flags() & ~Qt::ItemIsEditable);
        // In a dialog whose button is pressed by Enter unless something else takes it.
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_table);
        auto* button = new QPushButton(QStringLiteral("from File..."), &m_window);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++m_buttonPressed; });
        m_window.resize(360, 280);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void ClickCell(int row, int column)
    {
        const QRect cell = m_table->visualRect(m_table->model()->index(row, column));
        QTest::mouseClick(m_table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::qWait(20);
    }

    QString Text(int row, int column) const { return m_table->item(row, column)->text(); }

    QDialog m_window;
    TypedCellTable* m_table = new TypedCellTable(4, 2, &m_window);
    int m_buttonPressed = 0;
};

TEST_F(TypedCellTableTest, KeysOnAReadOnlyCellMoveNothing)
{
    for (const char* typed : { "0.05", "7", "0.048" }) {
        SCOPED_TRACE(typed);
        ClickCell(0, 0);
        TypeAtFocus(QString::fromLatin1(typed));
        EXPECT_EQ(m_table->currentRow(), 0);
        EXPECT_EQ(m_table->currentColumn(), 0);
        EXPECT_EQ(Text(0, 0).toStdString(), "0.049");
        EXPECT_EQ(Text(1, 0).toStdString(), "0.0710337");
        EXPECT_EQ(Text(3, 0).toStdString(), "7.162986");
        // Enter after the refused keys stays with the table.
        EXPECT_EQ(m_buttonPressed, 0);
    }
}

TEST_F(TypedCellTableTest, KeysOnAnEditableCellEditIt)
{
    ClickCell(1, 0);
    TypeAtFocus(QStringLiteral("0.06"));
    EXPECT_EQ(Text(1, 0).toStdString(), "0.06");
    ClickCell(0, 1);
    TypeAtFocus(QStringLiteral("7e-9"));
    EXPECT_EQ(Text(0, 1).toStdString(), "7e-9");
    EXPECT_EQ(Text(0, 0).toStdString(), "0.049");
    EXPECT_EQ(m_buttonPressed, 0);
    SaveScreenshot(m_window, QStringLiteral("typed_cell_table"));
}

} // namespace
