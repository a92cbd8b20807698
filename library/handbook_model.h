#pragma once

#include "library/handbook.h"

#include <QAbstractTableModel>

namespace telvanta::library {

// The page grid of the handbook window: a page's 50 × 10 cells, its first row and first column
// fixed (shaded and not editable) until the fixing is switched off. The page counts as changed
// only while its cells differ from the page as it was read or last saved, so browsing, or an
// edit that puts the old text back, never writes the handbook.
class HandbookModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit HandbookModel(QObject *parent = nullptr);

    // Shows a page; it is unchanged.
    void setPage(const HandbookPage &page);
    // Clears every cell and forgets the page (a topic without a row).
    void clear();
    const HandbookPage &page() const { return m_page; }
    // The page as stored now: it is unchanged again.
    void markSaved();
    bool isChanged() const { return !m_page.sameCells(m_stored); }
    bool hasPage() const { return !m_page.name.isEmpty(); }

    void setFixed(bool fixed);
    bool isFixed() const { return m_fixed; }
    // The column widths the page is saved with (twips).
    void setWidths(const QList<int> &widths) { m_page.widths = widths; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool isFixedCell(const QModelIndex &index) const;

    HandbookPage m_page;
    HandbookPage m_stored;
    bool m_fixed = true;
};

} // namespace telvanta::library
