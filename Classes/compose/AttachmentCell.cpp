/*
 * Builds a table row that shows a picture thumbnail at the left, with the row's two text labels
 * pushed to the right of it. Cells are taken from the table's reuse pool when one is available.
 * prepareForReuse empties the picture so a recycled row never shows the previous thumbnail.
 */
#include "AttachmentCell.h"

#include "TableView.h"

#include <QLabel>
#include <QPixmap>

namespace {

constexpr int kThumbnail = 44;
constexpr int kGap = 8;

} // namespace

AttachmentCell::AttachmentCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Subtitle, QString::fromLatin1(kReuseIdentifier), parent)
    , m_imageView(new QLabel(contentView()))
{
    m_imageView->setAlignment(Qt::AlignCenter);
}

AttachmentCell *AttachmentCell::dequeueOrMake(TableView *table)
{
    // A pooled cell of another class fails qobject_cast and yields null, so a new cell is made
    // instead.
    if (auto *cell = qobject_cast<AttachmentCell *>(
            table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kReuseIdentifier))))
        return cell;
    return new AttachmentCell(table);
}

void AttachmentCell::setPicture(const QImage &picture)
{
    // The box is scaled to device pixels. At a ratio of 2, a 480x360 picture fits an 88x88 box as
    // 88x66 and is drawn at 44x33. A null picture gives an empty pixmap, which clears the label.
    const QImage small = picture.isNull()
        ? QImage()
        : picture.scaled(kThumbnail * devicePixelRatioF(), kThumbnail * devicePixelRatioF(), Qt::KeepAspectRatio,
            Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(small);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    m_imageView->setPixmap(pixmap);
}

void AttachmentCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_imageView->clear();
}

void AttachmentCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The picture is centred vertically. A 56-pixel-high content view gives (56-44)/2 = 6.
    const int top = (contentView()->height() - kThumbnail) / 2;
    m_imageView->setGeometry(kGap, top, kThumbnail, kThumbnail);
    // The texts move right of the picture.
    const int shift = kGap + kThumbnail;
    // Only the left edge moves, so each label narrows by 52 rather than shifting whole. This runs
    // after the base layout so it adjusts the geometry the base just set.
    for (QLabel *label : {textLabel(), detailTextLabel()}) {
        if (label)
            label->setGeometry(label->geometry().adjusted(shift, 0, 0, 0));
    }
}
