#pragma once

#include "ViewController.h"

#include "CameraCaptureView.h"
#include "CropView.h"

#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QString>

class ImagePickerController;
class QStackedLayout;

// Which way a picture's pixels lie against how it is meant to be seen: Up
// is as stored; Left and Right are pictures taken with the camera on its
// side; Down is upside down.
enum class PictureOrientation { Up, Down, Left, Right };

// A picture the user chose, as taken or stored, and the part they kept when
// cropping was offered (null otherwise).
struct PickedImage
{
    QImage originalImage;
    QImage editedImage;
    PictureOrientation orientation = PictureOrientation::Up;
    bool fromCamera = false;
};

// What the picker reports. The picker stays on screen until its presenter
// dismisses it; a pick the delegate does not take (the picker still shown)
// leaves the choice open again.
class ImagePickerControllerDelegate
{
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerDidFinishPickingImage(ImagePickerController *picker, const PickedImage &image) = 0;
    // A movie file on this machine: a file chosen, or a clip just recorded.
    virtual void imagePickerDidFinishPickingMovie(ImagePickerController *picker, const QString &path) = 0;
    virtual void imagePickerDidCancel(ImagePickerController *picker) = 0;
};

// The screen that picks a picture or a movie, presented modally:
// - PhotoLibrary: a file chooser opened on the Pictures folder, showing
//   pictures and, when movies are wanted, movie files;
// - Camera: the camera's picture with buttons to take a still or record a
//   clip (Qt Multimedia), offered only where a camera is found.
// With editing allowed, a chosen picture goes through a crop step first.
class ImagePickerController : public ViewController
{
    Q_OBJECT

public:
    enum class SourceType { PhotoLibrary, Camera };
    enum MediaType { Image = 1, Movie = 2 };
    Q_DECLARE_FLAGS(MediaTypes, MediaType)
    enum class VideoQuality { Low, Medium, High };

    explicit ImagePickerController(SourceType source, QWidget *parent = nullptr);
    ~ImagePickerController() override;

    static bool isSourceTypeAvailable(SourceType source);
    // What the source can deliver: the library both; a camera pictures, and
    // movies too where recording works.
    static MediaTypes availableMediaTypes(SourceType source);

    SourceType sourceType() const { return m_source; }
    MediaTypes mediaTypes() const { return m_mediaTypes; }
    void setMediaTypes(MediaTypes types) { m_mediaTypes = types; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    VideoQuality videoQuality() const { return m_videoQuality; }
    void setVideoQuality(VideoQuality quality) { m_videoQuality = quality; }
    ImagePickerControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(ImagePickerControllerDelegate *delegate) { m_delegate = delegate; }

    // The library's file chooser (null for the camera).
    QFileDialog *fileDialog() const { return m_fileDialog; }
    // The crop step while it is shown.
    CropView *cropView() const { return m_cropView; }

    // Hands a chosen file on as the library does: a picture (cropped first
    // where editing is allowed) or a movie. False when it is neither.
    bool chooseFile(const QString &path);

    // The file-name patterns the library shows.
    static QStringList pictureFilePatterns();
    static QStringList movieFilePatterns();

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void showSource();
    // Through the crop step where editing is allowed, then to the delegate.
    void offerImage(const PickedImage &picked);
    void deliverImage(const PickedImage &image);
    void deliverMovie(const QString &path);
    void cancel();
    // After a report the choice opens again unless the presenter took the
    // picker away.
    void reopenUnlessDismissed();

    SourceType m_source;
    MediaTypes m_mediaTypes = Image;
    bool m_allowsEditing = false;
    VideoQuality m_videoQuality = VideoQuality::Low;
    ImagePickerControllerDelegate *m_delegate = nullptr;
    QStackedLayout *m_stack = nullptr;
    QPointer<QFileDialog> m_fileDialog;
    QPointer<CropView> m_cropView;
    QPointer<CameraCaptureView> m_cameraView;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ImagePickerController::MediaTypes)
