/*
 * Runs the picker's screen as a stacked layout holding one source page, which is either the camera
 * view or an embedded file chooser, plus a crop page while editing is allowed. A pick comes from
 * the camera's signals or from chooseFile and goes through offerImage, then the crop step if there
 * is one, then deliverImage or deliverMovie to the delegate. Cancelling also reports to the
 * delegate. After every report, reopenUnlessDismissed waits one event-loop turn and shows the
 * source again only if the picker is still presented and uncovered. showSource needs m_stack,
 * which loadView creates.
 */
#include "ImagePickerController.h"

#include "CameraCaptureView.h"
#include "CropView.h"
#include "LoggingCategories.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>

ImagePickerController::ImagePickerController(SourceType source, QWidget *parent)
    : ViewController(parent)
    , m_source(source)
{
}

ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(SourceType source)
{
    return source == SourceType::PhotoLibrary || CameraCaptureView::hasCamera();
}

ImagePickerController::MediaTypes ImagePickerController::availableMediaTypes(SourceType source)
{
    if (source == SourceType::PhotoLibrary)
        return MediaTypes(Image) | Movie;
    if (!CameraCaptureView::hasCamera())
        return {};
    // No camera gives an empty set; a camera that cannot record gives pictures only.
    return CameraCaptureView::canRecord() ? MediaTypes(Image) | Movie : MediaTypes(Image);
}

QStringList ImagePickerController::pictureFilePatterns()
{
    // Upper-case variants are listed separately because chooseFile compares these patterns
    // exactly, letter case included.
    return {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.gif"),
        QStringLiteral("*.bmp"), QStringLiteral("*.webp"), QStringLiteral("*.JPG"), QStringLiteral("*.JPEG"),
        QStringLiteral("*.PNG")};
}

QStringList ImagePickerController::movieFilePatterns()
{
    return {QStringLiteral("*.mp4"), QStringLiteral("*.mov"), QStringLiteral("*.m4v"), QStringLiteral("*.webm"),
        QStringLiteral("*.mkv"), QStringLiteral("*.avi"), QStringLiteral("*.MOV"), QStringLiteral("*.MP4")};
}

void ImagePickerController::loadView()
{
    // The stack becomes this controller's layout; the source pages and the crop page are all added
    // to it.
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    showSource();
}

void ImagePickerController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Focus goes to the chooser so the keyboard works in it at once.
    if (m_fileDialog)
        m_fileDialog->setFocus();
}

void ImagePickerController::showSource()
{
    // Leaving the crop step drops its page. deleteLater is used because this may run from
    // CropView's own cancelled signal.
    if (m_cropView) {
        m_cropView->deleteLater();
        m_cropView.clear();
    }
    if (m_source == SourceType::Camera) {
        // The camera page is built once and reused. It keeps the media types and quality set at
        // that moment; later setters do not reach it.
        if (!m_cameraView) {
            // VideoQuality is passed by its number (Low 0, Medium 1, High 2).
            const auto quality = CameraCaptureView::Quality(int(m_videoQuality));
            m_cameraView = new CameraCaptureView(m_mediaTypes.testFlag(Movie), quality, this);
            connect(m_cameraView, &CameraCaptureView::imageCaptured, this, [this](const QImage &image) {
                PickedImage picked;
                picked.originalImage = image;
                picked.fromCamera = true;
                offerImage(picked);
            });
            connect(m_cameraView, &CameraCaptureView::movieRecorded, this, &ImagePickerController::deliverMovie);
            connect(m_cameraView, &CameraCaptureView::cancelled, this, &ImagePickerController::cancel);
            m_stack->addWidget(m_cameraView);
        }
        m_stack->setCurrentWidget(m_cameraView);
        return;
    }

    if (!m_fileDialog) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // Falls back to the home folder when there is no Pictures folder on disk.
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        m_fileDialog = new QFileDialog(this, title(), folder);
        // Inside the picker's own screen, not a window of its own.
        m_fileDialog->setWindowFlags(Qt::Widget);
        // A native dialog would open its own window; Qt's own dialog can live inside the stack.
        m_fileDialog->setOption(QFileDialog::DontUseNativeDialog, true);
        m_fileDialog->setFileMode(QFileDialog::ExistingFile);
        m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
        QStringList filters;
        QStringList patterns = pictureFilePatterns();
        // Pictures alone give one filter. With movies there are three, and the combined filter is
        // put first so it is the default.
        filters << tr("Pictures (%1)").arg(pictureFilePatterns().join(QLatin1Char(' ')));
        if (m_mediaTypes.testFlag(Movie)) {
            patterns += movieFilePatterns();
            filters.prepend(tr("Pictures and movies (%1)").arg(patterns.join(QLatin1Char(' '))));
            filters << tr("Movies (%1)").arg(movieFilePatterns().join(QLatin1Char(' ')));
        }
        m_fileDialog->setNameFilters(filters);
        // A file that is neither a picture nor a wanted movie shows the chooser again.
        connect(m_fileDialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
            if (!chooseFile(path))
                reopenUnlessDismissed();
        });
        connect(m_fileDialog, &QFileDialog::rejected, this, &ImagePickerController::cancel);
        m_stack->addWidget(m_fileDialog);
    }
    m_stack->setCurrentWidget(m_fileDialog);
    m_fileDialog->show();
}

bool ImagePickerController::chooseFile(const QString &path)
{
    // For example, "clip.MOV" gives "*.MOV" and counts as a movie, while "clip.Mov" gives "*.Mov",
    // falls through to the picture reader and fails. Without Movie, every movie goes to the
    // reader.
    const QString suffixPattern = QStringLiteral("*.") + QFileInfo(path).suffix();
    if (m_mediaTypes.testFlag(Movie) && movieFilePatterns().contains(suffixPattern)) {
        deliverMovie(path);
        return true;
    }
    QImageReader reader(path);
    // Phones store the way up beside the pixels; the picture comes upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A missing, unreadable or non-picture file reads as null; returning false lets the caller
    // reopen the chooser.
    if (image.isNull()) {
        qCInfo(lcPlatform) << "Not a picture:" << path << reader.errorString();
        return false;
    }
    PickedImage picked;
    picked.originalImage = image;
    offerImage(picked);
    return true;
}

void ImagePickerController::offerImage(const PickedImage &picked)
{
    // Without editing, editedImage stays null.
    if (!m_allowsEditing) {
        deliverImage(picked);
        return;
    }
    // The crop step hands the result on.
    ensureViewLoaded();
    // ensureViewLoaded above creates the stack when chooseFile is called before the screen was
    // shown.
    m_cropView = new CropView(picked.originalImage, this);
    // The lambda keeps its own copy of the pick, so originalImage and fromCamera survive; mutable
    // lets editedImage be set on that copy.
    connect(m_cropView, &CropView::chosen, this, [this, image = picked](const QImage &cropped) mutable {
        image.editedImage = cropped;
        deliverImage(image);
    });
    // Going back to the source also deletes this crop page.
    connect(m_cropView, &CropView::cancelled, this, &ImagePickerController::showSource);
    m_stack->addWidget(m_cropView);
    m_stack->setCurrentWidget(m_cropView);
}

void ImagePickerController::deliverImage(const PickedImage &image)
{
    // With no delegate the pick is dropped, but the choice still reopens.
    if (m_delegate)
        m_delegate->imagePickerDidFinishPickingImage(this, image);
    reopenUnlessDismissed();
}

void ImagePickerController::deliverMovie(const QString &path)
{
    if (m_delegate)
        m_delegate->imagePickerDidFinishPickingMovie(this, path);
    reopenUnlessDismissed();
}

void ImagePickerController::cancel()
{
    if (m_delegate)
        m_delegate->imagePickerDidCancel(this);
    reopenUnlessDismissed();
}

void ImagePickerController::reopenUnlessDismissed()
{
    // Deferred so the delegate's call has returned and any dismissal has taken effect; QPointer
    // covers the picker being deleted in between.
    QPointer<ImagePickerController> self(this);
    QTimer::singleShot(0, this, [self] {
        // Still on screen and not covered: the delegate left the choice open.
        if (self && self->isAppearing() && !self->modalViewController() && self->parentViewController())
            self->showSource();
    });
}
