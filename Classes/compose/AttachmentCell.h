#pragma once

#include "TableViewCell.h"

#include <QImage>

class QLabel;

// A row of the composers' attachment list: the picture small at the left,
// its name, and "Image" under it.
class AttachmentCell : public TableViewCell
{
    Q_OBJECT

public:
    static constexpr int kHeight = 56;
    static constexpr const char *kReuseIdentifier = "Cell";

    explicit AttachmentCell(QWidget *parent = nullptr);
    // The table's pooled cell, or a new one.
    static AttachmentCell *dequeueOrMake(TableView *table);

    void setPicture(const QImage &picture);
    QLabel *imageView() const { return m_imageView; }

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    QLabel *m_imageView = nullptr;
};
