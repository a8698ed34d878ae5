#pragma once

#include <QListView>

// A list whose lines all have the height and width of the first, so each
// one's place follows from its number: QListView would keep two tables with
// every line's place, built line by line, which cost a list of a million lines
// as much memory as its names and a catégorie of 300 000 contents a long
// layout before the window is ready.
class ListeUniforme : public QListView {
    Q_OBJECT
public:
    explicit ListeUniforme(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;

protected:
    void rowsInserted(const QModelIndex& parent, int debut, int fin) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int debut, int fin) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* evenement) override;

private:
    int nombre() const;
    // The lines from premiere to derniere that the rectangle of the viewport
    // meets; premiere > derniere when none.
    std::pair<int, int> lignesDans(const QRect& zone) const;
    // A line's size, that of the first line, measured when first needed
    // after each change of the lines.
    QSize ligne() const;
    void oublieLigne();
    mutable QSize m_ligne;
    mutable bool m_ligneConnue = false;
};
