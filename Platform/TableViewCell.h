#pragma once

#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class TableView;

enum class TableViewCellStyle {
    Default, // one text label
    Subtitle, // a text label over a smaller detail label
};

// One row of a TableView. The table places cells and reuses them by their
// reuse identifier; a cell with an empty identifier is never reused.
// Subclasses may paint themselves; the default paints a white row with a
// separator at the bottom, the selection colour, the accessory and, while
// editing, the red delete control.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };
    enum class SelectionStyle { None, Blue, Gray };

    TableViewCell(TableViewCellStyle style, QString reuseIdentifier, QWidget *parent = nullptr);
    // The table's pooled cell with that identifier, or else a new one of the
    // style with the table as its parent.
    static TableViewCell *dequeueOrMake(
        TableView *table, const QString &reuseIdentifier, TableViewCellStyle style = TableViewCellStyle::Default);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle cellStyle() const { return m_style; }

    // The area subclasses put their widgets in: the row less the edit
    // control, the accessory and the separator line.
    QWidget *contentView() const { return m_contentView; }
    QLabel *textLabel() const { return m_textLabel; }
    // Null for the Default style.
    QLabel *detailTextLabel() const { return m_detailTextLabel; }

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);
    // The "Delete" button at the right of an editing row.
    bool showsDeleteConfirmation() const { return m_showsDeleteConfirmation; }
    void setShowsDeleteConfirmation(bool shows);
    QPushButton *deleteConfirmationButton() const { return m_deleteButton; }
    // The red delete control, in cell coordinates; empty while not editing.
    QRect editControlRect() const;

    // Called by the table before it hands the cell out again.
    virtual void prepareForReuse();

    // A cell adopted while its window was being pictured (QWidget::grab() of
    // a hidden screen) keeps updates off for good and would never paint:
    // turn them on again once the table has them on.
    void followParentUpdates();

signals:
    void deleteConfirmationToggled(bool shown);
    void deleteConfirmed();

protected:
    void showEvent(QShowEvent *event) override;
    // Places the content view and the labels; called on every resize and
    // change of state.
    virtual void layoutSubviews();
    // Paints the row's background (white, or the selection colour).
    void paintBackground(QPainter &painter);
    bool showsSelectionColour() const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateLabelColours();

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailTextLabel = nullptr;
    QPushButton *m_deleteButton = nullptr;
    AccessoryType m_accessoryType = AccessoryType::None;
    SelectionStyle m_selectionStyle = SelectionStyle::Blue;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_showsDeleteConfirmation = false;
    bool m_labelsWhite = false;
    bool m_pressOnEditControl = false;
    QPalette m_textPalette;
    QPalette m_detailPalette;
};
